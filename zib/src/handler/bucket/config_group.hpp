#pragma once

// The one executor of every bucket-configuration group: describe, refuse a
// missing action, build the operation, plan it, gate it, then build the
// runtime and client, send one bucket request and print the answer.

#include <string_view>

#include "agent/global_args.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/src/handler/bucket/config_tables.hpp"

namespace zib::jovzib::bucket_config {

// Runs `command` (a parsed bucket-configuration command) and returns 0 or
// the error. An unknown group or action is a validation error.
Result<int> handle_group(const agent::GlobalArgs& args, const cli::LowLevelCommand& command);

}  // namespace zib::jovzib::bucket_config
