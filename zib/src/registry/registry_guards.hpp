#pragma once

// What the registry says of a command's guard: whether its entry's risk
// stops a script's invocation without --force. The handlers pass the one
// destructive-command guard (handler_common/destructive_guard) on the same
// entry; the doctor lists the commands stopped here.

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

// A command the registry's entry stops without --force.
struct RegistryViolation {
  std::string command;
  agent::RiskLevel risk = agent::RiskLevel::Low;
};

// The guard of the command's entry (command_safety); nothing for a command
// the registry has no row for.
std::optional<RegistryGuard> registry_guard_for_command(std::string_view command);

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
