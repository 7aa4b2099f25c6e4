#pragma once

// The fifteen high-level commands: the entry the dispatcher calls with the whole command.

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_zib_high_level_command(const agent::GlobalArgs& args, const cli::ZibCommand& command);

}  // namespace zib::jovzib::handler
