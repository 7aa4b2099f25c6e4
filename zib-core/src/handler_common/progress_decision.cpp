/*
 * Turns the quiet, progress and list-echo switches, a profile setting and a terminal test into a
 * yes or no, with a reason for each no. The plan functions check in order of precedence and return
 * at the first match, so moving a line changes which switch wins and which reason is reported. The
 * bool forms drop the reason; progress_visible repeats the short chain itself, without the profile
 * setting.
 */
#include "handler_common/progress_decision.hpp"

#include <unistd.h>

namespace zib::handler_common {

namespace {

ProgressPlan enabled_plan() { return ProgressPlan{true, std::nullopt}; }
ProgressPlan disabled_plan(std::string reason) { return ProgressPlan{false, std::move(reason)}; }

}  // namespace

bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

bool progress_visible(const agent::GlobalArgs& args, bool progress, bool no_progress,
                      bool stderr_tty) {
  if (no_progress || args.quiet) return false;
  if (progress) return true;
  return stderr_tty;
}

bool progress_shown(const agent::GlobalArgs& args, std::optional<bool> progress_enabled,
                    bool progress, bool no_progress, bool stderr_tty) {
  return plan_progress(args, progress_enabled, progress, no_progress, stderr_tty).enabled;
}

ProgressPlan plan_progress(const agent::GlobalArgs& args, std::optional<bool> progress_enabled,
                           bool progress, bool no_progress, bool stderr_tty) {
  if (args.quiet) return disabled_plan("quiet");
  if (no_progress) return disabled_plan("no_progress");
  if (progress) return enabled_plan();
  // An unset optional does not equal false, so unset and true both go on to the terminal test;
  // true does not force progress onto a pipe.
  if (progress_enabled == false) return disabled_plan("config");
  if (!stderr_tty) return disabled_plan("non_tty");
  return enabled_plan();
}

ProgressPlan plan_list_echo_flags(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                                  bool progress, bool no_progress, bool stderr_tty) {
  // Once either list-echo switch is given, the progress switches are not looked at: list_echo
  // together with no_progress still echoes.
  if (list_echo || no_list_echo) {
    if (args.quiet) return disabled_plan("quiet");
    if (no_list_echo) return disabled_plan("no_list_echo");
    return enabled_plan();
  }
  if (progress || no_progress || args.quiet) {
    if (args.quiet) return disabled_plan("quiet");
    if (no_progress) return disabled_plan("no_list_echo");
    return enabled_plan();
  }
  if (!stderr_tty) return disabled_plan("non_tty");
  return enabled_plan();
}

bool list_echo_visible(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                       bool progress, bool no_progress, bool stderr_tty) {
  return plan_list_echo_flags(args, list_echo, no_list_echo, progress, no_progress, stderr_tty)
      .enabled;
}

ProgressPlan plan_list_echo(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                            bool stderr_tty) {
  return plan_list_echo_flags(args, list_echo, no_list_echo, false, false, stderr_tty);
}

}  // namespace zib::handler_common
