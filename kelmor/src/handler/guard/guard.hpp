#pragma once

// The drive set's destructive-command guard. At a terminal a command runs
// with --force, with the global --yes, or after a typed "yes"; without one
// (or with --quiet) it needs --force, and a critical command (its risk, as
// its catalog entry and invocation give it, is critical) also --confirm
// repeating the exact target. Every refusal is a validation error.

#include <string_view>

#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using GuardResult = platform::Expected<void, agent::CliError>;

// The first gate, the shared guard (handler_common/destructive_guard):
// decides, prompts at a terminal when needed. `risk` is the invocation's;
// the label only names the command in the texts.
GuardResult confirm_destructive(const agent::GlobalArgs& args, bool force, std::string_view label,
                                std::string_view target, agent::RiskLevel risk,
                                handler_common::ConfirmConsole& console);
GuardResult confirm_destructive(const agent::GlobalArgs& args, bool force, std::string_view label,
                                std::string_view target, agent::RiskLevel risk);

// The second gate, run after the first let the command through: without a
// person to ask, --force and an exact --confirm.
GuardResult require_critical_delete_confirmation(const agent::GlobalArgs& args, bool force,
                                                 std::string_view label, std::string_view target,
                                                 const handler_common::ConfirmConsole& console);
GuardResult require_critical_delete_confirmation(const agent::GlobalArgs& args, bool force,
                                                 std::string_view label, std::string_view target);

}  // namespace zib::kelmor::handler
