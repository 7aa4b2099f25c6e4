#pragma once

// The multipart and turbo groups: one entry each for the dispatcher.

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_multipart_command(const agent::GlobalArgs& args, const cli::LowLevelCommand& command);

platform::Expected<int, agent::CliError> handle_turbo_command(const agent::GlobalArgs& args, const cli::LowLevelCommand& command);

}  // namespace zib::jovzib::handler
