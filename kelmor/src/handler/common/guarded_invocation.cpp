/*
 * Works out whether a parsed command deletes data and, if so, what the guard should name.
 * deleting_invocation inspects the command's variant and flags, then guarded_invocation keeps the
 * result only if the catalog rates that command destructive.
 */
#include "kelmor/src/handler/common/guarded_invocation.hpp"

#include <variant>

#include "kelmor/src/handler/common/target_checks.hpp"
#include "kelmor/src/handler/common/targets.hpp"
#include "kelmor/src/handler/meta/catalog.hpp"

namespace zib::kelmor::handler {
namespace {

using TargetText = platform::Expected<std::string, agent::CliError>;

// Carries a failed target check over as the error, so the invocation is still returned and its
// reader sees why the target is invalid.
template <typename T>
TargetText target_text(const platform::Expected<T, agent::CliError>& target) {
  if (!target) return platform::Unexpected(target.error());
  return format_namespace_target(*target);
}

// The invocation when it deletes data, whatever its command's risk.
std::optional<GuardedInvocation> deleting_invocation(const cli::KelmorCommand& command) {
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
  // A sync without delete_ falls through to nullopt, like a command that matches no branch.
  if (const auto* sync = std::get_if<cli::SyncArgs>(&command); sync && sync->delete_) {
    return GuardedInvocation{"jov-kelmor sync", "jov-kelmor sync --delete", sync->force, sync->destination};
  }
  return std::nullopt;
}

}  // namespace

std::optional<GuardedInvocation> guarded_invocation(const cli::KelmorCommand& command) {
  std::optional<GuardedInvocation> invocation = deleting_invocation(command);
  if (!invocation) return std::nullopt;
  // The lookup uses command, not label: for sync the label also contains "--delete".
  const KelmorCatalogEntry* entry = find_kelmor_catalog_entry(invocation->command);
  if (entry == nullptr || !kelmor_entry_destructive(*entry)) return std::nullopt;
  return invocation;
}

}  // namespace zib::kelmor::handler
