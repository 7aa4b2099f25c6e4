#pragma once

// The spec of a parsed high-level command, built before anything is sent:
// its fixed metadata, its targets, its output switches and the checks of
// its options. The checks are the first validation of every high-level
// command.

#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/run_setup/config_binary_kind.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// The spec on the run's surface; "unsupported high-level command" for
// anything but the fifteen commands.
HandlerResult<HighLevelCommandTraits> build_high_level_command_traits(const agent::RunContext& run,
                                                                  const cli::ZibCommand& command);

}  // namespace zib::jovzib::handler
