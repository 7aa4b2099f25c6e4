#pragma once

// Moves data between this process and a child's three standard streams at
// the same time, so a child that fills one pipe while we wait on another
// never stalls.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/unique_fd.hpp"
#include "platform/process/process.hpp"

namespace zib::platform::process_detail {

struct PumpedStream {
  std::string data;
  std::uint64_t dropped = 0;
};

struct PumpedOutput {
  PumpedStream out;
  PumpedStream err;
  bool deadline_passed = false;
  bool stopped = false;
  // Killed because an output passed a limit that stops the child.
  bool limit_stopped = false;
};

struct PipeLimits {
  std::optional<OutputLimit> out;
  std::optional<OutputLimit> err;
};

// Writes `input` to `to_stdin` (when valid; then closes it) and reads
// `from_stdout` and `from_stderr` to their end, keeping of each what its
// limit allows. A child that stops reading
// its input only ends the writing. When `deadline` passes, `on_deadline` is
// called once (it kills the child) and the remaining output is collected for
// a short grace period at most. `stop_requested`, when given, is asked a few
// times a second; once it says yes the child is killed in the same way and
// the output is marked as stopped. An output past a limit that stops the
// child kills it the same way too.
PumpedOutput pump_pipes(UniqueFd to_stdin, std::string_view input, UniqueFd from_stdout,
                        UniqueFd from_stderr,
                        std::optional<std::chrono::steady_clock::time_point> deadline,
                        const std::function<void()>& on_deadline,
                        const std::function<bool()>& stop_requested = {},
                        const PipeLimits& limits = {});

}  // namespace zib::platform::process_detail
