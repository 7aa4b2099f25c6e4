#pragma once

// The one destructive-command guard of the drive and the object-storage
// sets. At a terminal a command runs with --force, with the global --yes,
// or after a typed "yes"; without one (or with --quiet) it needs --force,
// and a critical invocation also --confirm repeating the exact target.
// Every refusal is a validation error.

#include <string_view>

#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// What the guard decides on: the command as the texts name it, its target
// as given and as --confirm must repeat it, and the invocation's risk (its
// command entry's, or lower for an invocation that deletes nothing).
struct GuardedInvocation {
  std::string_view label;
  std::string_view target;
  std::string_view confirm_target;
  agent::RiskLevel risk = agent::RiskLevel::Low;
};

platform::Expected<void, agent::CliError> guard_destructive_invocation(const agent::GlobalArgs& args,
                                                                       bool force,
                                                                       const GuardedInvocation& invocation,
                                                                       ConfirmConsole& console);

// The second gate, for a critical invocation the first let through: at a
// terminal nothing more; without a person to ask, --force and --confirm
// repeating the exact target ("critical delete command '{label}' targeting
// '{target}' requires ...").
platform::Expected<void, agent::CliError> require_critical_confirmation(const agent::GlobalArgs& args, bool force,
                                                                        const GuardedInvocation& invocation,
                                                                        const ConfirmConsole& console);

}  // namespace zib::handler_common
