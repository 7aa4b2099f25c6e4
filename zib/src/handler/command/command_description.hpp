#pragma once

// The registry entry of the fifteen high-level object-storage commands as
// their traits read it, and the target checks their option checks share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/command_model.hpp"
#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "agent/run_context.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/command/command_traits.hpp"

namespace zib::jovzib::handler {

// The registry's entry of a high-level command word ("cp" ... "restore"):
// its label, description, service operations and consistency notes, the
// one text every view of the command prints. Nothing for any other word.
const agent::CommandModelEntry* high_level_entry(std::string_view command);

// The names of the options the parser defines for a high-level command word
// (long names, positional names for positionals); empty for any other word.
std::vector<std::string> high_level_option_names(std::string_view command);

// The entry's consistency notes for this run: rm's deletion note follows the
// run's delete policy (forced planned object deletes, or the HNS strategies).
std::vector<std::string_view> high_level_consistency_guards(const agent::RunContext& run,
                                                            const agent::CommandModelEntry& entry);

// Non-blank, different, and valid where they are zib:// texts.
platform::Expected<void, agent::CliError> validate_transfer_pair(std::string_view source,
                                                                 std::string_view destination,
                                                                 bool source_may_be_prefix);

}  // namespace zib::jovzib::handler
