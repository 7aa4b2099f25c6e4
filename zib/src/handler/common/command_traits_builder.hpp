#pragma once

// The spec of a parsed high-level command, built before anything is sent:
// its fixed metadata, its targets, its output switches and the checks of
// its options. The checks are the first validation of every high-level
// command.

#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/common/command_traits.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/common/targets.hpp"

namespace zib::jovzib::handler {

// The spec on the run's surface; "unsupported high-level command" for
// anything but the fifteen commands.
HandlerResult<HighLevelCommandSpec> build_high_level_command_spec(const agent::RunContext& run,
                                                                  const cli::ZibCommand& command);

}  // namespace zib::jovzib::handler
