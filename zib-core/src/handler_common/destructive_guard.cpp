/*
 * Decides whether a destructive command may run, and otherwise builds a refusal that tells the
 * caller which flag is needed. guard_destructive_invocation first asks whether a person can be
 * prompted. If so, flags may skip the prompt, and without them the answer decides. If not, --force
 * is required, and irreversible or critical commands need a matching --confirm as well. Most
 * helpers only choose the wording, while is_critical and confirms_exactly also feed the decision.
 */
#include "handler_common/destructive_guard.hpp"

#include <optional>
#include <string>

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

bool is_critical(const GuardedInvocation& invocation) { return invocation.risk == agent::RiskLevel::Critical; }

// A script's refusal of an invocation without --force.
CliError force_refusal(const GuardedInvocation& invocation) {
  if (invocation.wording == GuardWording::CommandAlone) {
    return CliError::validation(std::string(invocation.label) + " requires --force (or run in an interactive terminal)");
  }
  const std::string label = in_quotes(invocation.label);
  if (invocation.wording == GuardWording::CommandAndRisk) {
    return CliError::validation("command " + label + " (risk=" + std::string(agent::risk_level_title(invocation.risk)) +
                                ") destructive command requires --force before execution; rerun with --force after "
                                "reviewing impact");
  }
  const std::string target = in_quotes(invocation.target);
  // Names both flags at once, so a script learns about --confirm before it meets a second refusal.
  if (is_critical(invocation)) {
    return CliError::validation("critical delete command " + label + " for " + target +
                                " requires --force and --confirm " + std::string(invocation.confirm_target) +
                                " in non-interactive execution");
  }
  return CliError::validation("destructive command " + label + " for " + target +
                              " requires --force (or --yes in interactive shell)");
}

// A script's refusal of a forced critical invocation without --confirm.
std::string missing_confirm_message(const GuardedInvocation& invocation) {
  const std::string named = invocation.wording == GuardWording::CommandAndRisk
                                ? in_quotes(invocation.label) + " targeting " + in_quotes(invocation.target)
                                : in_quotes(invocation.label);
  return "critical delete command " + named + " requires --confirm " + std::string(invocation.confirm_target) +
         " in non-interactive execution";
}

// A missing --confirm counts as no match. The comparison is exact, with no trimming or case
// folding.
bool confirms_exactly(const agent::GlobalArgs& args, const GuardedInvocation& invocation) {
  return args.confirm && *args.confirm == invocation.confirm_target;
}

// A script's refusal of a forced irreversible invocation whose --confirm is
// missing or names another resource.
CliError irreversible_refusal(const std::optional<std::string>& confirm, const GuardedInvocation& invocation) {
  const std::string target(invocation.confirm_target);
  if (confirm) {
    return CliError::validation("--confirm '" + *confirm + "' does not match the resource '" + target + "' for " +
                                std::string(invocation.label));
  }
  return CliError::validation("irreversible command " + in_quotes(invocation.label) + " requires --confirm " +
                              target + " in non-interactive execution");
}

}  // namespace

platform::Expected<void, CliError> guard_destructive_invocation(const agent::GlobalArgs& args,
                                                                const GuardedInvocation& invocation,
                                                                ConfirmConsole& console) {
  if (is_interactive(console, args.quiet)) {
    // At a terminal, --force on an irreversible command without the matching --confirm is not
    // refused but leads to the prompt. --yes skips the prompt in every case, irreversible commands
    // included.
    const bool forced = invocation.force && (!invocation.irreversible || confirms_exactly(args, invocation));
    if (forced || args.yes) return {};
    return prompt_for_yes(console, "\u26a0 destructive command " + in_quotes(invocation.label) + " targeting " +
                                       in_quotes(invocation.target));
  }
  // --yes is not consulted on this path. Because --quiet makes a terminal count as
  // non-interactive, --quiet --yes without --force is refused here.
  if (!invocation.force) return Unexpected(force_refusal(invocation));
  // Checked before the risk level, so an irreversible command needs --confirm even when its risk
  // is not Critical.
  if (invocation.irreversible) {
    if (confirms_exactly(args, invocation)) return {};
    return Unexpected(irreversible_refusal(args.confirm, invocation));
  }
  if (!is_critical(invocation)) return {};
  // The message is built even when --confirm was given, but require_exact_confirm uses it only
  // when --confirm is absent.
  return require_exact_confirm(args.confirm, invocation.confirm_target, invocation.label,
                               missing_confirm_message(invocation));
}

}  // namespace zib::handler_common
