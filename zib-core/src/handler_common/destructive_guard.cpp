#include "handler_common/destructive_guard.hpp"

#include <string>

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

platform::Expected<void, CliError> guard_destructive_invocation(const agent::GlobalArgs& args, bool force,
                                                                const GuardedInvocation& invocation,
                                                                ConfirmConsole& console) {
  const std::string label = in_quotes(invocation.label);
  const std::string target = in_quotes(invocation.target);
  const std::string shown(invocation.confirm_target);
  const bool critical = invocation.risk == agent::RiskLevel::Critical;
  if (is_interactive(console, args.quiet)) {
    if (force || args.yes) return {};
    return prompt_for_yes(console, "\u26a0 destructive command " + label + " targeting " + target);
  }
  if (!force) {
    if (critical) {
      return Unexpected(CliError::validation("critical delete command " + label + " for " + target +
                                             " requires --force and --confirm " + shown +
                                             " in non-interactive execution"));
    }
    return Unexpected(CliError::validation("destructive command " + label + " for " + target +
                                           " requires --force (or --yes in interactive shell)"));
  }
  if (!critical) return {};
  return require_exact_confirm(args.confirm, shown, invocation.label,
                               "critical delete command " + label + " requires --confirm " + shown +
                                   " in non-interactive execution");
}

platform::Expected<void, CliError> require_critical_confirmation(const agent::GlobalArgs& args, bool force,
                                                                 const GuardedInvocation& invocation,
                                                                 const ConfirmConsole& console) {
  if (is_interactive(console, args.quiet)) return {};
  const std::string label = in_quotes(invocation.label);
  const std::string target = in_quotes(invocation.target);
  const std::string shown(invocation.confirm_target);
  if (!force) {
    return Unexpected(CliError::validation("critical delete command " + label + " targeting " + target +
                                           " requires --force and --confirm " + shown +
                                           " in non-interactive execution"));
  }
  return require_exact_confirm(args.confirm, shown, invocation.label,
                               "critical delete command " + label + " targeting " + target +
                                   " requires --confirm " + shown + " in non-interactive execution");
}

}  // namespace zib::handler_common
