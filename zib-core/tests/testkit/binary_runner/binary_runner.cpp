/*
 * Starts built executables through platform::run_process and turns every outcome, a failed start
 * included, into a CliRun. All runs go through run_cli, which fills the launch spec and lends the
 * child a temporary HOME when the caller names none. run_cli_each calls it from a few worker
 * threads, while BackgroundCli calls it from one thread and passes the process id and the result
 * back through a mutex-guarded State.
 */
#include "testkit/binary_runner/binary_runner.hpp"

#include <atomic>
#include <csignal>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/env/environment.hpp"
#include "platform/process/process.hpp"

namespace zib::testkit {
namespace {

// A folder made for one run and removed with everything in it afterwards.
class ScratchHome {
 public:
  ScratchHome() {
    const auto base = platform::env::get_bytes("TMPDIR").value_or("/tmp");
    std::string pattern = (std::filesystem::path(base.empty() ? "/tmp" : base) /
                           "zib-cli-home-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` names the real folder only after success. On
    // failure path_ stays empty: run_cli then reports an error, and the destructor has nothing to
    // remove.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchHome() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::string_view executable_name(Executable which) {
  switch (which) {
    case Executable::JovKelmorCli: return "jov-kelmor-cli";
    case Executable::JovZibCli: return "jov-zib-cli";
    case Executable::ZibCli: return "zib-cli";
  }
  // Reached only by a value outside the enum; executable_path falls back to the same executable,
  // so name and path still agree.
  return "jov-kelmor-cli";
}

std::filesystem::path executable_path(Executable which) {
  switch (which) {
    case Executable::JovKelmorCli: return ZIB_JOV_KELMOR_CLI_PATH;
    case Executable::JovZibCli: return ZIB_JOV_ZIB_CLI_PATH;
    case Executable::ZibCli: return ZIB_ZIB_CLI_PATH;
  }
  return ZIB_JOV_KELMOR_CLI_PATH;
}

CliRun run_cli(Executable which, std::vector<std::string> args, CliRunOptions options) {
  // Declared at function scope so that the folder outlasts the child and is removed on every
  // return path.
  std::optional<ScratchHome> scratch;
  if (!options.home) {
    scratch.emplace();
    if (scratch->path().empty()) {
      return CliRun{-1, false, "", "could not create a temporary HOME folder"};
    }
  }

  platform::ProcessLaunch spec;
  spec.argv.reserve(args.size() + 1);
  spec.argv.push_back(executable_path(which).string());
  for (auto& argument : args) spec.argv.push_back(std::move(argument));
  spec.stdin_data = std::move(options.stdin_data);
  spec.timeout = options.timeout;
  spec.working_directory = std::move(options.working_directory);
  spec.started = std::move(options.started);
  spec.env_changes.emplace_back("HOME", (options.home ? *options.home : scratch->path()).string());
  for (auto& change : options.env) spec.env_changes.push_back(std::move(change));

  auto finished = platform::run_process(spec);
  if (!finished) return CliRun{-1, false, "", finished.error().message};
  return CliRun{finished->exit_code, finished->timed_out, std::move(finished->stdout_data),
                std::move(finished->stderr_data)};
}

std::vector<CliRun> run_cli_each(Executable which, const std::vector<std::vector<std::string>>& lines,
                                 const CliRunOptions& options) {
  // Two children per core of a two-core machine.
  constexpr unsigned kParallelRuns = 4;
  std::vector<CliRun> results(lines.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < kParallelRuns && i < lines.size(); ++i) {
    workers.emplace_back([&] {
      // next++ gives each index to exactly one worker, so no two threads write the same slot, and
      // `results` already has its full size and never reallocates. With 9 lines, the four workers
      // share indexes 0 to 8 and stop on 9 to 12.
      for (std::size_t k = next++; k < lines.size(); k = next++) results[k] = run_cli(which, lines[k], options);
    });
  }
  for (auto& worker : workers) worker.join();
  return results;
}

struct BackgroundCli::State {
  std::mutex mutex;
  std::condition_variable changed;
  int pid = 0;
  bool ended = false;
  CliRun result;
};

BackgroundCli::BackgroundCli(Executable which, std::vector<std::string> args, CliRunOptions options)
    : state_(std::make_shared<State>()) {
  // Must be set before `options` is moved into the thread below. The callback holds its own
  // reference to the state and takes the lock, as it may run while send_signal waits.
  options.started = [state = state_](int pid) {
    const std::lock_guard lock(state->mutex);
    state->pid = pid;
    state->changed.notify_all();
  };
  runner_ = std::thread([state = state_, which, args = std::move(args), options = std::move(options)]() mutable {
    CliRun result = run_cli(which, std::move(args), std::move(options));
    const std::lock_guard lock(state->mutex);
    state->result = std::move(result);
    state->ended = true;
    state->changed.notify_all();
  });
}

BackgroundCli::~BackgroundCli() {
  if (runner_.joinable()) runner_.join();
}

bool BackgroundCli::send_signal(int signal_number, std::chrono::milliseconds deadline) {
  std::unique_lock lock(state_->mutex);
  // `ended` also stops the wait, so a run that never got a process id returns false at once
  // instead of using up the deadline.
  state_->changed.wait_for(lock, deadline, [&] { return state_->pid != 0 || state_->ended; });
  // A child that ended a moment ago may not be marked yet; its id is not
  // handed to another process that fast.
  if (state_->pid == 0 || state_->ended) return false;
  return ::kill(state_->pid, signal_number) == 0;
}

CliRun BackgroundCli::wait() {
  // The joinable check allows repeated calls and the destructor's later join; the result is copied
  // out, so each call returns the same one.
  if (runner_.joinable()) runner_.join();
  const std::lock_guard lock(state_->mutex);
  return state_->result;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The condition is tested before the clock, so it is evaluated at least once even with a zero
  // deadline.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zib::testkit
