#pragma once

// Running another program and collecting what it prints. The program is
// started directly with an argument vector, never through a shell, so no
// argument is ever interpreted as shell syntax.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/concurrency/cancellation_token.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// How much of one output stream a run keeps.
struct OutputLimit {
  std::size_t max_bytes = 0;
  // Past the limit, kill the child's whole group (its output is cut anyway,
  // and an endless producer would otherwise run on); else read the rest and
  // drop it, letting the child finish.
  bool stop_child = false;
};

struct ProcessLaunch {
  // argv[0] is the program; without a "/" it is looked up on PATH (the
  // child's PATH when env_changes sets one).
  std::vector<std::string> argv;
  // Written to the child's standard input, which is then closed; nullopt
  // connects standard input to /dev/null.
  std::optional<std::string> stdin_data;
  // Applied in order on top of the current environment: a value sets the
  // variable, nullopt removes it. The parent's environment is not changed.
  std::vector<std::pair<std::string, std::optional<std::string>>> env_changes;
  std::optional<std::filesystem::path> working_directory;
  // When it passes, the child's whole process group is killed.
  std::optional<std::chrono::milliseconds> timeout;
  // When cancelled while the child runs, its whole process group is killed
  // as well; it is looked at a few times a second.
  std::optional<CancellationToken> cancel;
  // Without a limit a stream is kept whole.
  std::optional<OutputLimit> stdout_limit;
  std::optional<OutputLimit> stderr_limit;
  // Called with the child's process id once it runs, on the calling thread
  // (for a caller that signals the child while it runs).
  std::function<void(int pid)> started;
};


struct ProcessResult {
  // The exit status, or 128 + the signal number when a signal ended it.
  int exit_code = 0;
  bool timed_out = false;
  // Killed because `cancel` was cancelled.
  bool cancelled = false;
  // Killed because an output passed a limit that stops the child.
  bool stopped_at_output_limit = false;
  std::string stdout_data;
  std::string stderr_data;
  // Bytes read beyond what stdout_data and stderr_data kept under their
  // limits (a stopped child may have had more to write).
  std::uint64_t stdout_dropped = 0;
  std::uint64_t stderr_dropped = 0;
};

// Starts the program in a process group of its own, feeds its standard input
// and reads both outputs at the same time, and waits for it to end. A program
// that cannot be started (missing, not executable, bad working directory) is
// an error: NotFound, PermissionDenied, or the kind of the system error. An
// empty argv, or a NUL byte in an argument or variable, is InvalidInput.
Expected<ProcessResult, IoError> run_process(const ProcessLaunch& spec);

}  // namespace zib::platform
