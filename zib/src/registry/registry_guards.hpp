#pragma once

// The registry guard: a pre-flight check that refuses a high-risk command
// without --force, run before a handler reads its profile so that a missing
// --force is never hidden by a configuration error.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::registry {

struct RegistryGuard {
  std::string command;
  std::string source;  // "registry" for a curated row, "inferred" otherwise
  bool enforced = false;
  agent::RiskLevel risk = agent::RiskLevel::Low;
  bool deletes_data = false;  // as the command's entry says
};

struct RegistryViolation {
  std::string command;
  std::string message;
  std::string hint;
  agent::RiskLevel risk = agent::RiskLevel::Low;

  // "command '{command}' (risk=Critical) {message}; {hint}"
  std::string display() const;
};

// The guard of the command's entry (command_safety); nothing for a command
// the registry has no row for.
std::optional<RegistryGuard> registry_guard_for_command(std::string_view command);

// Whether the command's own group asks for --force itself, with its own
// texts and target: every command that deletes data, and every critical
// one. The set's low-level gate guards the other high-risk actions.
bool group_holds_guard(const RegistryGuard& guard);

// Fails exactly when the label's guard is enforced, its risk is high or
// critical and `force` is false. `stderr_is_terminal` does not change the
// result.
platform::Expected<void, RegistryViolation> enforce_registry_guards(std::string_view label,
                                                                    bool force,
                                                                    bool stderr_is_terminal);

// The guards that would stop a leaf command of the command tree (the
// force-required list of `doctor`), one per command, sorted by command.
std::vector<RegistryGuard> enforced_registry_guards();

}  // namespace zib::jovzib::registry
