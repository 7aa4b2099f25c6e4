/*
 * Starts a program with its standard streams on pipes and lets a test talk to it under timeouts.
 * The readers share pump, which waits on one pipe and appends to that stream's buffer, so bytes
 * left over from one call serve the next. Once wait has collected the exit status, exit_code_
 * keeps send_signal and the destructor from signalling a pid the system may have given to another
 * process. A reader drains only its own stream, so a child that fills the other pipe blocks until
 * that one is read. Two free functions look up processes through /proc.
 */
#include "child_process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; passing it on gives the child the test's
// environment.
extern char** environ;

namespace zib::mcp::testing {
namespace {

// Prints the text for the current errno, so callers must have it set.
void fail(const char* what) {
  std::perror(what);
  std::abort();
}

// Takes the descriptor by reference and marks it -1, so a second close does nothing instead of
// hitting a reused number.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Follows the shell's convention: a child killed by SIGKILL (9) gives 137.
int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps the pipe ends out of the child except for the copies made below. If the
  // child inherited the write end of its own input, it would never see that input end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 do not carry the close-on-exec flag, so these three survive into the
  // new program.
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Signals reach only the child, never the test runner's group.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's pid, which is what lets the destructor
  // signal the whole group through -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> args;
  // The pointers borrow from `argv`, which outlives the spawn call; the cast only satisfies the C
  // signature.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int spawned = ::posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    // posix_spawn returns its error number, while fail reads errno.
    errno = spawned;
    fail("posix_spawn");
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The child's ends are closed in this process by now. An open copy of out[1] or err[1] here
  // would keep the readers from ever seeing end of output.
  stdin_fd_ = in[1];
  stdout_fd_ = out[0];
  stderr_fd_ = err[0];
}

ChildProcess::~ChildProcess() {
  close_stdin();
  // Without a stored status the child has not been reaped, so the pid is still its own. The group
  // is killed first to reach processes the child started, and the blocking waitpid then leaves no
  // zombie.
  if (!exit_code_) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  close_fd(stdout_fd_);
  close_fd(stderr_fd_);
}

void ChildProcess::write_stdin(std::string_view text) {
  // A pipe may accept only part of the text, hence the loop. After close_stdin, or on a write
  // error, the rest is dropped without a report.
  while (!text.empty() && stdin_fd_ >= 0) {
    const ssize_t written = ::write(stdin_fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ChildProcess::close_stdin() { close_fd(stdin_fd_); }

// True means only that the pipe is still open, even if nothing arrived, so callers check the
// deadline themselves.
bool ChildProcess::pump(int& fd, std::string& buffer, std::chrono::steady_clock::time_point deadline) {
  if (fd < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd entry{fd, POLLIN, 0};
  // Clamped at zero because poll takes a negative timeout as "wait forever".
  const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
  if (ready <= 0) return true;
  char chunk[8192];
  const ssize_t count = ::read(fd, chunk, sizeof chunk);
  if (count < 0 && errno == EINTR) return true;
  if (count <= 0) {
    close_fd(fd);
    return false;
  }
  buffer.append(chunk, static_cast<std::size_t>(count));
  return true;
}

std::optional<std::string> ChildProcess::read_stdout_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // One read may bring several lines, so the buffer is searched before the pipe. "a\nb" returns
    // "a" and keeps "b".
    if (const auto end = stdout_buffer_.find('\n'); end != std::string::npos) {
      std::string line = stdout_buffer_.substr(0, end);
      stdout_buffer_.erase(0, end + 1);
      return line;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // An unfinished last line stays in the buffer, where read_stdout_to_end can still pick it up.
    if (!pump(stdout_fd_, stdout_buffer_, deadline)) return std::nullopt;
  }
}

std::string ChildProcess::read_stdout_to_end(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline && pump(stdout_fd_, stdout_buffer_, deadline)) {
  }
  // Standard output is handed over once and the buffer emptied; the standard error readers return
  // a copy and keep theirs.
  return std::exchange(stdout_buffer_, std::string());
}

std::string ChildProcess::read_stderr_until(std::string_view needle,
                                            std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (stderr_buffer_.find(needle) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline &&
         pump(stderr_fd_, stderr_buffer_, deadline)) {
  }
  return stderr_buffer_;
}

std::string ChildProcess::read_stderr_lines(std::size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Counts from the child's first line, not from the last call: after two lines were read, asking
  // for three waits for one more.
  while (static_cast<std::size_t>(std::count(stderr_buffer_.begin(), stderr_buffer_.end(), '\n')) < count &&
         std::chrono::steady_clock::now() < deadline && pump(stderr_fd_, stderr_buffer_, deadline)) {
  }
  return stderr_buffer_;
}

std::string ChildProcess::read_stderr_to_end(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline && pump(stderr_fd_, stderr_buffer_, deadline)) {
  }
  return stderr_buffer_;
}

void ChildProcess::send_signal(int signal_number) {
  if (!exit_code_) ::kill(pid_, signal_number);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exit_code_) {
    int status = 0;
    // waitpid has no timeout, so it is polled without blocking every 5 ms. A zero timeout still
    // checks once.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_code_ = decode_status(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return exit_code_;
}

namespace {

// The NUL-separated arguments of the process a /proc entry names; empty
// once it has ended, even part-way through the read (which then fails with
// "No such process").
std::string arguments_of(const std::filesystem::path& process_entry) {
  try {
    std::ifstream file(process_entry / "cmdline", std::ios::binary);
    // Read to the end by iterator because files in /proc report a size of zero.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::vector<pid_t> processes_with_argument(const std::string& argument) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit entries of /proc are processes.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string text = arguments_of(entry.path());
    std::size_t start = 0;
    while (start < text.size()) {
      // The last word may lack its NUL, so the end is clamped to the text's size. Whole words are
      // compared: "abc" does not match "ab".
      const auto end = std::min(text.find('\0', start), text.size());
      if (text.compare(start, end - start, argument) == 0) {
        found.push_back(static_cast<pid_t>(std::stol(name)));
        break;
      }
      start = end + 1;
    }
  }
  return found;
}

std::size_t resident_bytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // For "VmRSS: 1234 kB", stoull skips the blanks and stops at the unit, giving 1234 * 1024 =
    // 1263616.
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace zib::mcp::testing
