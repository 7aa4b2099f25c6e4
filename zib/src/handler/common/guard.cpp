/*
 * Decides whether a destructive command may go ahead, from --force, --yes, --confirm, the
 * command's registered risk and whether the console is interactive. With force, a command passes
 * unless it is Critical in a non-interactive run, which also needs a --confirm matching the shown
 * target. Without force, an interactive run passes by --yes or a prompt, and a non-interactive one
 * is refused.
 */
#include "zib/src/handler/common/guard.hpp"

#include "zib/src/registry/capability_rows.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

}  // namespace

bool is_critical_delete_command(std::string_view label) {
  return registry::command_risk(label) == agent::RiskLevel::Critical;
}

std::string shown_confirm_target(std::string_view label, std::string_view target) {
  if (target.find("://") != std::string_view::npos || !label.starts_with("jov-zib ") ||
      target.find(" -> ") != std::string_view::npos) {
    return std::string(target);
  }
  while (target.starts_with('/')) target.remove_prefix(1);
  return "zib://" + std::string(target);
}

platform::Expected<void, CliError> ensure_force_for_destructive(const agent::GlobalArgs& args,
                                                                bool force,
                                                                std::string_view label,
                                                                std::string_view target) {
  // The overload takes the console by reference, so a named object is needed.
  auto console = handler_common::process_console();
  return ensure_force_for_destructive(args, force, label, target, console);
}

platform::Expected<void, CliError> ensure_force_for_destructive(
    const agent::GlobalArgs& args, bool force, std::string_view label, std::string_view target,
    handler_common::ConfirmConsole& console) {
  const bool interactive = handler_common::is_interactive(console, args.quiet);
  const bool critical = is_critical_delete_command(label);
  const std::string name(label);
  const std::string given(target);
  if (force) {
    if (!critical || interactive) return {};
    const std::string shown = shown_confirm_target(label, target);
    return handler_common::require_exact_confirm(
        args.confirm, shown, label,
        "critical delete command '" + name + "' requires --confirm " + shown +
            " in non-interactive execution");
  }
  // --yes counts only at an interactive console; elsewhere control falls through to the errors
  // below.
  if (interactive && args.yes) return {};
  if (interactive) {
    return handler_common::prompt_for_yes(
        console, "\u26a0 destructive command '" + name + "' targeting '" + given + "'");
  }
  if (critical) {
    return Unexpected(CliError::validation(
        "critical delete command '" + name + "' for '" + given +
        "' requires --force and --confirm " + shown_confirm_target(label, target) +
        " in non-interactive execution"));
  }
  return Unexpected(CliError::validation("destructive command '" + name + "' for '" + given +
                                         "' requires --force (or --yes in interactive shell)"));
}

}  // namespace zib::jovzib::handler
