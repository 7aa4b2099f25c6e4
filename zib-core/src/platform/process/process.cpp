#include "platform/process/process.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/unique_fd.hpp"
#include "platform/process/child_environment.hpp"
#include "platform/process/child_start.hpp"
#include "platform/process/pipe_pump.hpp"
#include "platform/process/program_lookup.hpp"

namespace zib::platform {
namespace {

using namespace process_detail;

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

Expected<void, IoError> check_launch(const ProcessLaunch& spec) {
  auto invalid = [](std::string message) {
    return Unexpected(IoError{IoErrorKind::InvalidInput, std::move(message)});
  };
  if (spec.argv.empty()) return invalid("start: no program given");
  for (const auto& argument : spec.argv) {
    if (has_nul(argument)) return invalid("start " + spec.argv[0] + ": an argument holds a NUL byte");
  }
  for (const auto& [name, value] : spec.env_changes) {
    if (name.empty() || name.find('=') != std::string::npos || has_nul(name) ||
        (value && has_nul(*value))) {
      return invalid("start " + spec.argv[0] + ": unusable environment variable '" + name + "'");
    }
  }
  if (spec.working_directory && has_nul(spec.working_directory->native())) {
    return invalid("start " + spec.argv[0] + ": the working folder holds a NUL byte");
  }
  return {};
}

Expected<Pipe, IoError> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Unexpected(io_error_from_errno(errno, "create pipe"));
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Moves a descriptor above 0, 1 and 2 so that placing the child's standard
// streams can never overwrite one of the others.
Expected<void, IoError> keep_above_stdio(UniqueFd& fd) {
  if (fd.get() > 2) return {};
  const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
  if (moved < 0) return Unexpected(io_error_from_errno(errno, "duplicate descriptor"));
  fd.reset(moved);
  return {};
}

int highest_descriptor_limit() {
  const long limit = ::sysconf(_SC_OPEN_MAX);
  return limit <= 0 ? 1024 : static_cast<int>(std::min(limit, 65536L));
}

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exit_code_of(status);
}

// The child leads its own group; should making that group have failed, the
// child alone is killed.
void kill_group(pid_t pid) {
  if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
}

// Waits for a child that has closed its outputs but may still run; when
// the deadline passes or a stop is requested first, kills its group. Says
// whether it had to.
bool wait_until(pid_t pid, std::optional<std::chrono::steady_clock::time_point> deadline,
                const std::optional<CancellationToken>& cancel, int& exit_code) {
  constexpr auto kPollInterval = std::chrono::milliseconds(5);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      exit_code = exit_code_of(status);
      return false;
    }
    if (done < 0 && errno != EINTR) {
      exit_code = -1;
      return false;
    }
    if ((deadline && std::chrono::steady_clock::now() >= *deadline) ||
        (cancel && cancel->is_cancelled())) {
      kill_group(pid);
      exit_code = wait_for_exit(pid);
      return true;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

IoError start_error(const StartFailure& failure, const ProcessLaunch& spec, const std::string& program) {
  if (failure.stage == StartFailure::ChangeDirectory) {
    return io_error_from_errno(failure.error,
                               "start " + spec.argv[0] + ": change to folder " +
                                   spec.working_directory->string());
  }
  return io_error_from_errno(failure.error, "start " + program);
}

// Starts the child with every signal blocked, so that no handler of ours
// runs in it before it has reset them. The child borrows this process's
// memory until it execs (vfork), so a start costs the same however large
// this process has grown: a fork would copy its page tables and turn its
// next write to each page into a fault. The child makes only the
// async-signal-safe calls of become_program and never returns here.
pid_t start_child(const ChildPlan& plan) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::vfork();
  if (pid == 0) become_program(plan);
  const int start_error = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = start_error;
  return pid;
}

// Fills in the program, arguments, environment and folder of the child.
// The plan points into `spec`, which must outlive it.
Expected<void, IoError> plan_program(const ProcessLaunch& spec, ChildPlan& plan) {
  plan.environment = build_child_environment(spec.env_changes);
  auto program = find_program(spec.argv[0],
                              find_variable(plan.environment, "PATH").value_or(kDefaultSearchPath));
  if (!program) return Unexpected(std::move(program).error());
  plan.program = std::move(*program);
  for (const auto& argument : spec.argv) plan.argv.push_back(const_cast<char*>(argument.c_str()));
  plan.argv.push_back(nullptr);
  for (auto& entry : plan.environment) plan.envp.push_back(entry.data());
  plan.envp.push_back(nullptr);
  if (spec.working_directory) plan.working_directory = spec.working_directory->c_str();
  plan.highest_fd = highest_descriptor_limit();
  return {};
}

// Both ends of the child's standard streams and of its start report pipe.
struct ChildStreams {
  UniqueFd child_stdin;
  UniqueFd parent_stdin;  // invalid when the child reads /dev/null
  Pipe out;
  Pipe err;
  Pipe report;

  void close_child_ends() {
    child_stdin.reset();
    out.write_end.reset();
    err.write_end.reset();
    report.write_end.reset();
  }
};

Expected<ChildStreams, IoError> open_child_streams(bool feed_stdin) {
  ChildStreams streams;
  if (feed_stdin) {
    auto pipe = make_pipe();
    if (!pipe) return Unexpected(std::move(pipe).error());
    streams.child_stdin = std::move(pipe->read_end);
    streams.parent_stdin = std::move(pipe->write_end);
  } else {
    streams.child_stdin.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!streams.child_stdin.valid()) return Unexpected(io_error_from_errno(errno, "open /dev/null"));
  }
  for (Pipe* pipe : {&streams.out, &streams.err, &streams.report}) {
    auto made = make_pipe();
    if (!made) return Unexpected(std::move(made).error());
    *pipe = std::move(*made);
  }
  for (UniqueFd* fd : {&streams.child_stdin, &streams.out.write_end, &streams.err.write_end,
                       &streams.report.write_end}) {
    if (auto moved = keep_above_stdio(*fd); !moved) return Unexpected(std::move(moved).error());
  }
  return streams;
}

}  // namespace

Expected<ProcessResult, IoError> run_process(const ProcessLaunch& spec) {
  if (auto checked = check_launch(spec); !checked) return Unexpected(std::move(checked).error());
  ChildPlan plan;
  if (auto planned = plan_program(spec, plan); !planned) return Unexpected(std::move(planned).error());
  auto streams = open_child_streams(spec.stdin_data.has_value());
  if (!streams) return Unexpected(std::move(streams).error());
  plan.stdin_fd = streams->child_stdin.get();
  plan.stdout_fd = streams->out.write_end.get();
  plan.stderr_fd = streams->err.write_end.get();
  plan.report_fd = streams->report.write_end.get();

  const pid_t pid = start_child(plan);
  if (pid < 0) return Unexpected(io_error_from_errno(errno, "start " + spec.argv[0]));

  // Also set here, so the group exists before we might have to kill it.
  ::setpgid(pid, pid);
  streams->close_child_ends();
  if (auto failure = read_start_failure(streams->report.read_end.get())) {
    wait_for_exit(pid);
    return Unexpected(start_error(*failure, spec, plan.program));
  }
  if (spec.started) spec.started(static_cast<int>(pid));

  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (spec.timeout) deadline = std::chrono::steady_clock::now() + *spec.timeout;
  std::function<bool()> stop_requested;
  if (spec.cancel) stop_requested = [cancel = *spec.cancel] { return cancel.is_cancelled(); };
  auto pumped = pump_pipes(std::move(streams->parent_stdin), spec.stdin_data.value_or(""),
                           std::move(streams->out.read_end), std::move(streams->err.read_end),
                           deadline, [pid] { kill_group(pid); }, stop_requested,
                           PipeLimits{spec.stdout_limit, spec.stderr_limit});

  ProcessResult result;
  result.timed_out = pumped.deadline_passed;
  result.cancelled = pumped.stopped;
  result.stopped_at_output_limit = pumped.limit_stopped;
  if ((deadline || spec.cancel) && !result.timed_out && !result.cancelled &&
      !result.stopped_at_output_limit) {
    const bool killed = wait_until(pid, deadline, spec.cancel, result.exit_code);
    if (killed && spec.cancel && spec.cancel->is_cancelled()) {
      result.cancelled = true;
    } else {
      result.timed_out = killed;
    }
  } else {
    result.exit_code = wait_for_exit(pid);
  }
  result.stdout_data = std::move(pumped.out.data);
  result.stderr_data = std::move(pumped.err.data);
  result.stdout_dropped = pumped.out.dropped;
  result.stderr_dropped = pumped.err.dropped;
  return result;
}

}  // namespace zib::platform
