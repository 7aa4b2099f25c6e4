#pragma once

// Moves data between this process and a child's three standard streams at
// the same time, so a child that fills one pipe while we wait on another
// never stalls.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/unique_fd.hpp"

namespace zib::platform::process_detail {

struct PumpedOutput {
  std::string stdout_data;
  std::string stderr_data;
  bool deadline_passed = false;
  bool stopped = false;
};

// Writes `input` to `to_stdin` (when valid; then closes it) and reads
// `from_stdout` and `from_stderr` to their end. A child that stops reading
// its input only ends the writing. When `deadline` passes, `on_deadline` is
// called once (it kills the child) and the remaining output is collected for
// a short grace period at most. `stop_requested`, when given, is asked a few
// times a second; once it says yes the child is killed in the same way and
// the output is marked as stopped.
PumpedOutput pump_pipes(UniqueFd to_stdin, std::string_view input, UniqueFd from_stdout,
                        UniqueFd from_stderr,
                        std::optional<std::chrono::steady_clock::time_point> deadline,
                        const std::function<void()>& on_deadline,
                        const std::function<bool()>& stop_requested = {});

}  // namespace zib::platform::process_detail
