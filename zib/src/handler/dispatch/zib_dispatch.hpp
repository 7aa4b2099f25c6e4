#pragma once

// The object-storage set's dispatcher: answers a missing command and hands
// every command to the one handler that owns it, returning that handler's
// outcome unchanged. Results go to the run's output (args.run). The service-discovery options are refused before the
// command gets here.

#include <optional>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/zib_command.hpp"

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_jov_zib_command(
    const agent::GlobalArgs& args, const std::optional<cli::ZibCommand>& command);

}  // namespace zib::jovzib::handler
