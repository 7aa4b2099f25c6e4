#pragma once

// The object-storage set's utility commands as the dispatcher runs them:
// capabilities, api, config, completion, serve, skill and doctor. Each
// prints its result through the set's output step and returns the exit
// code, or the error that ends the command.

#include <optional>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::jovzib::handler {

using MetaOutcome = platform::Expected<int, agent::CliError>;

// Runs the command when it is one of the seven utility commands; nothing
// for any other command.
std::optional<MetaOutcome> run_zib_meta_command(const agent::GlobalArgs& args,
                                                const cli::ZibCommand& command,
                                                const OutputTarget& target);

}  // namespace zib::jovzib::handler
