/*
 * Puts the confirmation step in front of destructive drive commands. confirm_destructive hands the
 * decision to the shared guard, while require_critical_delete_confirmation adds a stricter check
 * for runs without an interactive console. Each has an overload that takes the console, and one
 * that supplies the process console.
 */
#include "kelmor/src/handler/common/guard.hpp"

#include <string>

#include "handler_common/destructive_guard.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using handler_common::ConfirmConsole;
using platform::Unexpected;

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

GuardResult confirm_destructive(const agent::GlobalArgs& args, bool force, std::string_view label,
                                std::string_view target, agent::RiskLevel risk, ConfirmConsole& console) {
  return handler_common::guard_destructive_invocation(args, force, {label, target, target, risk}, console);
}

GuardResult confirm_destructive(const agent::GlobalArgs& args, bool force, std::string_view label,
                                std::string_view target, agent::RiskLevel risk) {
  // The console needs a name because the other overload takes it by non-const reference, which
  // cannot bind to a temporary.
  ConfirmConsole console = handler_common::process_console();
  return confirm_destructive(args, force, label, target, risk, console);
}

GuardResult require_critical_delete_confirmation(const agent::GlobalArgs& args, bool force,
                                                 std::string_view label, std::string_view target,
                                                 const ConfirmConsole& console) {
  // Force and confirm are examined only in non-interactive runs; an interactive console returns
  // success at this point.
  if (handler_common::is_interactive(console, args.quiet)) return {};
  const std::string l(label);
  const std::string t(target);
  if (!force) {
    return Unexpected(CliError::validation("critical delete command " + in_quotes(l) +
                                           " targeting " + in_quotes(t) +
                                           " requires --force and --confirm " + t +
                                           " in non-interactive execution"));
  }
  // Force alone is not enough here: args.confirm is also checked against the target. A run with
  // neither flag fails earlier, with a message that names both.
  return handler_common::require_exact_confirm(
      args.confirm, target, label,
      "critical delete command " + in_quotes(l) + " targeting " + in_quotes(t) + " requires --confirm " +
          t + " in non-interactive execution");
}

GuardResult require_critical_delete_confirmation(const agent::GlobalArgs& args, bool force,
                                                 std::string_view label, std::string_view target) {
  return require_critical_delete_confirmation(args, force, label, target,
                                              handler_common::process_console());
}

}  // namespace zib::kelmor::handler
