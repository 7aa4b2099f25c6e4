/*
 * Works out which invocation deletes data, how risky it is and what target the guard must name.
 * deleting_invocation collects label, force flag and target; kelmor_invocation_risk turns the
 * command into a risk level; guarded_invocation joins the two and drops what needs no force.
 * guard_drive_invocation then hands the result to the shared guard.
 */
#include "kelmor/src/handler/guard/guarded_invocation.hpp"

#include <variant>

#include "agent/destructive_risk.hpp"
#include "handler_common/destructive_guard.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/model/catalog.hpp"

namespace zib::kelmor::handler {
namespace {

using TargetText = platform::Expected<std::string, agent::CliError>;

// Keeps a failed check's error in place of the text, so it can travel inside a GuardedInvocation
// and be reported later by the guard.
template <typename T>
TargetText target_text(const platform::Expected<T, agent::CliError>& target) {
  if (!target) return platform::Unexpected(target.error());
  return format_namespace_target(*target);
}

// The invocation when it deletes data, whatever its command's risk.
std::optional<GuardedInvocation> deleting_invocation(const cli::KelmorCommand& command) {
  // A move counts as deleting because its source goes away, so the source is the target to
  // confirm. The risk stays at the struct's default until guarded_invocation sets it.
  if (const auto* mv = std::get_if<cli::MvArgs>(&command)) {
    return GuardedInvocation{"jov-kelmor mv", "jov-kelmor mv", mv->force, mv->source};
  }
  if (const auto* rm = std::get_if<cli::RmArgs>(&command)) {
    return GuardedInvocation{"jov-kelmor rm", "jov-kelmor rm", rm->force, target_text(validate_rm_target(*rm))};
  }
  if (const auto* del = std::get_if<cli::DeleteArgs>(&command)) {
    return GuardedInvocation{"jov-kelmor del", "jov-kelmor del", del->force,
                             target_text(validate_del_target(*del))};
  }
  // Only --delete makes a sync deleting. What can be lost lies in the destination, so that is the
  // target, and the label adds the flag to tell the user why they are asked.
  if (const auto* sync = std::get_if<cli::SyncArgs>(&command); sync && sync->delete_) {
    return GuardedInvocation{"jov-kelmor sync", "jov-kelmor sync --delete", sync->force, sync->destination};
  }
  return std::nullopt;
}

// The command's catalog path when its risk is its invocations' risk.
std::optional<std::string_view> catalog_path(const cli::KelmorCommand& command) {
  if (std::holds_alternative<cli::CpArgs>(command)) return "jov-kelmor cp";
  if (std::holds_alternative<cli::CreateArgs>(command)) return "jov-kelmor crt";
  if (std::holds_alternative<cli::PutArgs>(command)) return "jov-kelmor put";
  if (std::holds_alternative<cli::MkdirArgs>(command)) return "jov-kelmor mkdir";
  return std::nullopt;
}

// The risk of this invocation; a command's catalog risk is the highest of
// its invocations'.
agent::RiskLevel kelmor_invocation_risk(const cli::KelmorCommand& command) {
  // Looks up `command`, not `label`: for a deleting sync that is "jov-kelmor sync", without the
  // "--delete" the label carries.
  if (const std::optional<GuardedInvocation> deleting = deleting_invocation(command)) {
    return kelmor_command_risk_level(deleting->command);
  }
  // A sync without --delete copies what differs and removes nothing.
  if (std::holds_alternative<cli::SyncArgs>(command)) return agent::RiskLevel::Medium;
  if (const std::optional<std::string_view> path = catalog_path(command)) return kelmor_command_risk_level(*path);
  // Commands named neither above nor in catalog_path end here, so a new command that writes needs
  // an entry in one of them or it counts as low risk.
  return agent::RiskLevel::Low;
}

}  // namespace

std::optional<GuardedInvocation> guarded_invocation(const cli::KelmorCommand& command) {
  const agent::RiskLevel risk = kelmor_invocation_risk(command);
  if (!agent::invocation_requires_force(risk)) return std::nullopt;
  // The label, force flag and target come only from deleting_invocation. A high risk alone yields
  // no guard: a command without an entry there comes back empty.
  std::optional<GuardedInvocation> guarded = deleting_invocation(command);
  if (guarded) guarded->risk = risk;
  return guarded;
}

platform::Expected<void, agent::CliError> guard_drive_invocation(const agent::GlobalArgs& args,
                                                                 const cli::KelmorCommand& command,
                                                                 handler_common::ConfirmConsole& console) {
  const std::optional<GuardedInvocation> guarded = guarded_invocation(command);
  if (!guarded) return {};
  // Checked before the shared guard is called, so nobody is asked to confirm a target that would
  // then be refused.
  if (!guarded->target) return platform::Unexpected(guarded->target.error());
  const std::string& target = *guarded->target;
  return handler_common::guard_destructive_invocation(
      args, {guarded->label, target, target, guarded->risk, guarded->force}, console);
}

}  // namespace zib::kelmor::handler
