#pragma once

// Runs one high-level object-storage command after the entry answered
// --describe and --dry-run and passed the guards: builds the runtime and the
// client and hands the command to its handler.

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/zib_command.hpp"

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> dispatch_zib_high_level_command(const agent::GlobalArgs& args,
                                                                         const cli::ZibCommand& command);

}  // namespace zib::jovzib::handler
