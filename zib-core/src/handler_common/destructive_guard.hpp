#pragma once

// The one destructive-command guard of the drive and the object-storage
// sets. At a terminal a command runs with --force, with the global --yes,
// or after a typed "yes"; without one (or with --quiet) it needs --force,
// and a critical invocation also --confirm repeating the exact target (an
// irreversible one always asks for it). Every refusal is a validation error.

#include <string_view>

#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

// How a script's refusals read. The drive's commands and the object set's
// groups name the command and its target ("destructive command '{label}'
// for '{target}' requires --force ..."); the object set's high-level
// commands name the command with its risk, and the target again where
// --confirm is missing ("critical delete command '{label}' targeting
// '{target}' requires --confirm ..."); the step-by-step upload groups name
// the command alone ("{label} requires --force (or run in an interactive
// terminal)").
enum class GuardWording { CommandAndTarget, CommandAndRisk, CommandAlone };

// What the guard decides on: the command as the texts name it, its target
// as given and as --confirm must repeat it, the invocation's risk (its
// command entry's, or lower for an invocation that deletes nothing) and
// the command's own --force. An irreversible invocation (a retention that
// can never be shortened) wants the exact --confirm beside --force at any
// risk: a script needs both, and a terminal asks unless both are given (or
// --yes).
struct GuardedInvocation {
  std::string_view label;
  std::string_view target;
  std::string_view confirm_target;
  agent::RiskLevel risk = agent::RiskLevel::Low;
  bool force = false;
  GuardWording wording = GuardWording::CommandAndTarget;
  bool irreversible = false;
};

platform::Expected<void, agent::CliError> guard_destructive_invocation(const agent::GlobalArgs& args,
                                                                       const GuardedInvocation& invocation,
                                                                       ConfirmConsole& console);

}  // namespace zib::handler_common
