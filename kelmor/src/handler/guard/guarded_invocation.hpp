#pragma once

// Which drive invocations the destructive-command guard stops: exactly those
// of high or critical risk (agent/destructive_risk). mv, rm and del take the
// risk of their catalog entry (critical); sync is critical with --delete
// and medium without; every other command has its entry's risk, which is
// below high. The dispatcher's guard and the dry-run plan's destructive
// flag both read this, so a plan says destructive exactly when the run
// would ask for --force.

#include <optional>
#include <string>
#include <string_view>

#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct GuardedInvocation {
  std::string_view command;  // the catalog command: "jov-kelmor sync"
  std::string_view label;    // the guard's label: "jov-kelmor sync --delete"
  bool force = false;        // the command's own --force
  // What the guard names and --confirm must repeat; the target check's
  // error when the target is not valid.
  platform::Expected<std::string, agent::CliError> target;
  // The invocation's risk: critical ones need --confirm too.
  agent::RiskLevel risk = agent::RiskLevel::High;
};

// The invocation's guard, or none when its risk is below high.
std::optional<GuardedInvocation> guarded_invocation(const cli::KelmorCommand& command);

// The shared guard (handler_common/destructive_guard) on the command's
// guarded invocation, if it has one: a typed "yes" at a terminal, else
// --force, and for a critical one --confirm repeating the target as
// named. A target that is not valid is refused first.
platform::Expected<void, agent::CliError> guard_drive_invocation(const agent::GlobalArgs& args,
                                                                 const cli::KelmorCommand& command,
                                                                 handler_common::ConfirmConsole& console);

}  // namespace zib::kelmor::handler
