#pragma once

// Runs one command of an advanced group end to end: describe, the
// missing-action refusal, the runtime, the operation, the dry-run plan, the
// destructive guard, the request and its printed answer.

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::jovzib::advanced {

// Exit code 0 on every success; `command` must be an advanced group's. The
// action's --query values are request query pairs only; the output filter
// is the global --query given before the action words.
platform::Expected<int, agent::CliError> handle_advanced_group_command(
    const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
    const handler::OutputTarget& target);

}  // namespace zib::jovzib::advanced
