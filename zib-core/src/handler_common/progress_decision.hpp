#pragma once

// Whether a high-level command shows progress and echoes its listing on
// standard error, and the plan of that decision (with the reason when it is
// off) for --describe and --dry-run. The terminal test of standard error is
// made at decision time unless the caller passes it.

#include <optional>
#include <string>

#include "agent/global_args.hpp"

namespace zib::handler_common {

struct ProgressPlan {
  bool enabled = false;
  std::optional<std::string> disabled_reason;  // present exactly when disabled

  bool operator==(const ProgressPlan&) const = default;
};

// Whether standard error is a terminal, tested now.
bool stderr_is_terminal();

// --no-progress or --quiet: no; --progress: yes; else a terminal.
bool progress_visible(const agent::GlobalArgs& args, bool progress, bool no_progress,
                      bool stderr_tty = stderr_is_terminal());
// The same with the profile's progress_enabled (false turns it off unless
// --progress).
bool progress_shown(const agent::GlobalArgs& args, std::optional<bool> progress_enabled,
                    bool progress, bool no_progress, bool stderr_tty = stderr_is_terminal());
// The plan: reasons "quiet", "no_progress", "config", "non_tty".
ProgressPlan plan_progress(const agent::GlobalArgs& args, std::optional<bool> progress_enabled,
                           bool progress, bool no_progress, bool stderr_tty = stderr_is_terminal());

bool list_echo_visible(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                       bool progress, bool no_progress, bool stderr_tty = stderr_is_terminal());
ProgressPlan plan_list_echo(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                            bool stderr_tty = stderr_is_terminal());
ProgressPlan plan_list_echo_flags(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                                  bool progress, bool no_progress,
                                  bool stderr_tty = stderr_is_terminal());

}  // namespace zib::handler_common
