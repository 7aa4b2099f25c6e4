#pragma once

// The described options of the high-level object-storage commands, in the
// order --describe lists them.

#include <string_view>
#include <vector>

#include "agent/describe.hpp"

namespace zib::jovzib::handler {

using Parameters = std::vector<agent::CommandParameter>;

// cp (with the checkpoint option) and mv (without).
Parameters transfer_parameters(bool with_checkpoint);
// The list of one command by its word ("sync", "mb", "rb", "mkdir", "rm",
// "ls", "stat", "du", "find", "cat", "put", "presign", "restore", "cp",
// "mv"); empty for any other word.
Parameters high_level_parameters(std::string_view command);

}  // namespace zib::jovzib::handler
