#include "zib/src/registry/registry_guards.hpp"

#include <algorithm>
#include <cctype>

#include "agent/destructive_risk.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/row_inference.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

bool one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool stops(RiskLevel risk) { return agent::invocation_requires_force(risk); }

// The inferred risk and whether the rule that gave it is enforced.
std::pair<RiskLevel, bool> inferred_risk(std::string_view group, std::string_view action) {
  const std::string_view verb = action.substr(0, action.find('-'));
  if (group == "rb" && action == "rb") return {RiskLevel::Critical, true};
  if (one_of(verb, {"destroy", "purge"}) || action == "batch-delete") return {RiskLevel::Critical, true};
  if (one_of(verb, {"delete", "remove", "drop", "rm"})) return {RiskLevel::Critical, true};
  if (one_of(verb, {"abort", "disable"})) return {RiskLevel::High, true};
  if (group == "sync") return {RiskLevel::High, true};
  if (one_of(group, {"rb", "rm"})) return {RiskLevel::Critical, true};
  if (group == "mv") return {RiskLevel::High, true};
  if (one_of(verb, {"put", "set", "create", "upload", "copy", "modify", "rename", "append", "fetch",
                    "open", "close", "complete"}) ||
      one_of(action, {"set-acl", "set-meta", "set-time", "set-tagging", "set-expires",
                      "set-retention", "form-upload", "seal-append", "create-fetch-task"})) {
    return {RiskLevel::Medium, false};
  }
  if (one_of(group, {"cp", "mv", "mb", "api", "sync", "config", "restore"})) {
    return {RiskLevel::Medium, false};
  }
  return {RiskLevel::Low, false};
}

// The guard of a leaf of the tree, from the entry in hand rather than a
// fresh lookup of its command (which rebuilds the tree).
std::optional<RegistryGuard> guard_of_leaf(const CommandTreeEntry& entry) {
  if (curated_capability_for_command(entry.command)) return registry_guard_for_command(entry.command);
  if (const std::optional<RiskLevel> risk = inferred_command_risk(entry)) {
    return RegistryGuard{normalize_command_path(entry.command), "inferred", stops(*risk), *risk};
  }
  return registry_guard_for_command(entry.command);
}

}  // namespace

std::string RegistryViolation::display() const {
  return "command '" + command + "' (risk=" + std::string(agent::risk_level_title(risk)) + ") " +
         message + "; " + hint;
}

std::optional<RegistryGuard> registry_guard_for_command(std::string_view command) {
  if (const agent::CommandModelEntry* row = curated_capability_for_command(command)) {
    return RegistryGuard{std::string(row->command), "registry", stops(row->risk_level), row->risk_level};
  }
  const std::string normalised = normalize_command_path(command);
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < normalised.size();) {
    const std::size_t end = std::min(normalised.find(' ', at), normalised.size());
    words.push_back(std::string_view(normalised).substr(at, end - at));
    at = end + 1;
  }
  if (words.size() < 2) return std::nullopt;
  // A command with a capability row is guarded by the row's risk, so that
  // its guard and every view of it agree.
  if (const std::optional<agent::RiskLevel> risk = command_risk(normalised)) {
    return RegistryGuard{normalised, "inferred", stops(*risk), *risk};
  }
  const std::string_view group = words[1];
  const std::string_view action = words.size() > 2 ? words[2] : group;
  const auto [risk, enforced] = inferred_risk(group, action);
  return RegistryGuard{normalised, "inferred", enforced, risk};
}

platform::Expected<void, RegistryViolation> enforce_registry_guards(std::string_view label,
                                                                    bool force,
                                                                    bool /*stderr_is_terminal*/) {
  const std::optional<RegistryGuard> guard = registry_guard_for_command(label);
  if (!guard || !guard->enforced || !stops(guard->risk) || force) return {};
  return platform::Unexpected(RegistryViolation{guard->command,
                                                "destructive command requires --force before execution",
                                                "rerun with --force after reviewing impact", guard->risk});
}

std::vector<RegistryGuard> enforced_registry_guards() {
  std::vector<RegistryGuard> kept;
  for (const CommandTreeEntry& entry : command_tree_entries()) {
    if (!entry.subcommands.empty()) continue;  // groups run nothing themselves
    std::optional<RegistryGuard> guard = guard_of_leaf(entry);
    if (guard && guard->enforced && stops(guard->risk)) kept.push_back(std::move(*guard));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const RegistryGuard& a, const RegistryGuard& b) { return a.command < b.command; });
  kept.erase(std::unique(kept.begin(), kept.end(),
                         [](const RegistryGuard& a, const RegistryGuard& b) { return a.command == b.command; }),
             kept.end());
  return kept;
}

}  // namespace zib::jovzib::registry
