#pragma once

// A long-running child process for tests, with its standard input, output
// and error connected to pipes that the test reads as the child writes.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace zib::mcp::testing {

class ChildProcess {
 public:
  // Starts argv[0] (a path) with the arguments; aborts the test program if
  // it cannot.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Kills the child if it still runs.
  ~ChildProcess();

  void write_stdin(std::string_view text);
  void close_stdin();

  // The next line of standard output without its line feed; nullopt when
  // none comes in time or the output ended.
  std::optional<std::string> read_stdout_line(std::chrono::milliseconds timeout);
  // Standard output from here to its end (or the timeout).
  std::string read_stdout_to_end(std::chrono::milliseconds timeout);
  // Reads standard error until it holds `needle` or the timeout passes, and
  // returns everything read from it so far.
  std::string read_stderr_until(std::string_view needle, std::chrono::milliseconds timeout);
  // Reads standard error until it holds `count` line feeds or the timeout
  // passes; returns everything read from it so far.
  std::string read_stderr_lines(std::size_t count, std::chrono::milliseconds timeout);
  std::string read_stderr_to_end(std::chrono::milliseconds timeout);

  pid_t pid() const { return pid_; }
  void send_signal(int signal_number);
  // The exit code (128 + signal when killed); nullopt when still running
  // after the timeout.
  std::optional<int> wait(std::chrono::milliseconds timeout);

 private:
  // Reads what is available from `fd` into `buffer`, waiting until the
  // deadline for the first byte; false once the pipe has ended.
  bool pump(int& fd, std::string& buffer, std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int stdout_fd_ = -1;
  int stderr_fd_ = -1;
  std::string stdout_buffer_;
  std::string stderr_buffer_;
  std::optional<int> exit_code_;
};

// The processes whose command line holds `argument` as one of its words.
std::vector<pid_t> processes_with_argument(const std::string& argument);

// The resident memory of a process in bytes (0 when it cannot be read).
std::size_t resident_bytes(pid_t pid);

}  // namespace zib::mcp::testing
