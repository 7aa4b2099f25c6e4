/*
 * Adapts the drive set's guard calls to the shared guard in handler_common. Each gate has one form
 * taking a console and one that builds the process console from the run settings and forwards to
 * the first, so both forms decide alike.
 */
#include "kelmor/src/handler/guard/guard.hpp"

#include <string>

#include "handler_common/destructive_guard.hpp"

namespace zib::kelmor::handler {

namespace {

using handler_common::ConfirmConsole;

}  // namespace

GuardResult confirm_destructive(const agent::GlobalArgs& args, bool force, std::string_view label,
                                std::string_view target, agent::RiskLevel risk, ConfirmConsole& console) {
  // The target fills two slots, the text shown and the text --confirm has to repeat, so the user
  // can copy what the guard names.
  return handler_common::guard_destructive_invocation(args, force, {label, target, target, risk}, console);
}

GuardResult confirm_destructive(const agent::GlobalArgs& args, bool force, std::string_view label,
                                std::string_view target, agent::RiskLevel risk) {
  // A named local is needed because the overload called takes the console by non-const reference.
  ConfirmConsole console = handler_common::process_console(args.run);
  return confirm_destructive(args, force, label, target, risk, console);
}

GuardResult require_critical_delete_confirmation(const agent::GlobalArgs& args, bool force,
                                                 std::string_view label, std::string_view target,
                                                 const ConfirmConsole& console) {
  // The risk is fixed at critical here, so callers pass none.
  return handler_common::require_critical_confirmation(
      args, force, {label, target, target, agent::RiskLevel::Critical}, console);
}

GuardResult require_critical_delete_confirmation(const agent::GlobalArgs& args, bool force,
                                                 std::string_view label, std::string_view target) {
  return require_critical_delete_confirmation(args, force, label, target,
                                              handler_common::process_console(args.run));
}

}  // namespace zib::kelmor::handler
