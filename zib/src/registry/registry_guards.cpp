/*
 * Finds a command's guard, from its curated row if it has one and from its inferred safety
 * otherwise, and marks it enforced when its risk needs force. enforce_registry_guards does this
 * for one label and turns an enforced guard into an error unless force is given.
 * enforced_registry_guards does it for the leaves of the command tree and returns the guards that
 * stop, sorted and without duplicates.
 */
#include "zib/src/registry/registry_guards.hpp"

#include <algorithm>
#include <utility>

#include "agent/destructive_risk.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/row_inference.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

bool stops(RiskLevel risk) { return agent::invocation_requires_force(risk); }

// The enforced mark is worked out from the same risk that is stored beside it, so the two agree in
// every guard built here.
RegistryGuard guard_of(std::string command, std::string source, const CommandSafety& safety) {
  return RegistryGuard{std::move(command), std::move(source), stops(safety.risk), safety.risk, safety.deletes_data};
}

// The guard of a leaf of the tree, from the entry in hand rather than a
// fresh lookup of its command (which rebuilds the tree).
std::optional<RegistryGuard> guard_of_leaf(const CommandTreeEntry& entry) {
  // With a curated row this call returns from its first branch and does not reach command_safety.
  if (curated_capability_for_command(entry.command)) return registry_guard_for_command(entry.command);
  if (const std::optional<CommandSafety> safety = inferred_command_safety(entry)) {
    return guard_of(normalize_command_path(entry.command), "inferred", *safety);
  }
  return std::nullopt;
}

}  // namespace

std::optional<RegistryGuard> registry_guard_for_command(std::string_view command) {
  if (const agent::CommandModelEntry* row = curated_capability_for_command(command)) {
    return guard_of(std::string(row->command), "registry", {row->risk_level, row->deletes_data});
  }
  const std::string normalised = normalize_command_path(command);
  if (const std::optional<CommandSafety> safety = command_safety(normalised)) {
    // The guard carries the normalised text, the same one the safety was looked up by, not the
    // caller's spelling.
    return guard_of(normalised, "inferred", *safety);
  }
  return std::nullopt;
}

platform::Expected<void, RegistryViolation> enforce_registry_guards(std::string_view label,
                                                                    bool force,
                                                                    bool /*stderr_is_terminal*/) {
  const std::optional<RegistryGuard> guard = registry_guard_for_command(label);
  // A label without any guard passes, as does a guarded one when force is set.
  if (!guard || !guard->enforced || !stops(guard->risk) || force) return {};
  return platform::Unexpected(RegistryViolation{guard->command, guard->risk});
}

std::vector<RegistryGuard> enforced_registry_guards() {
  std::vector<RegistryGuard> kept;
  for (const CommandTreeEntry& entry : command_tree_entries()) {
    if (!entry.subcommands.empty()) continue;  // groups run nothing themselves
    std::optional<RegistryGuard> guard = guard_of_leaf(entry);
    if (guard && guard->enforced && stops(guard->risk)) kept.push_back(std::move(*guard));
  }
  // The sort must come first, since std::unique drops only neighbouring equals. Being stable, it
  // leaves the guard met first in the tree as the one kept for a command.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const RegistryGuard& a, const RegistryGuard& b) { return a.command < b.command; });
  kept.erase(std::unique(kept.begin(), kept.end(),
                         [](const RegistryGuard& a, const RegistryGuard& b) { return a.command == b.command; }),
             kept.end());
  return kept;
}

}  // namespace zib::jovzib::registry
