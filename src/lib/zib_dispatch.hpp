#pragma once

// The object-storage set's dispatcher: refuses the service-discovery
// options, answers a missing command, and hands every command to the one
// handler that owns it, returning that handler's outcome unchanged.

#include <optional>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/common/output.hpp"

namespace zib::uni {

platform::Expected<int, agent::CliError> handle_jov_zib_command(
    const agent::GlobalArgs& args, const std::optional<jovzib::cli::ZibCommand>& command,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::uni
