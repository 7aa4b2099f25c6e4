#pragma once

// Which command set a run is for, how the invocation name chooses it, and
// the product name and example prefixes it gives each set's help texts and
// clients through the run context.

#include <optional>
#include <string>
#include <string_view>

#include "agent/command_set_kind.hpp"
#include "agent/global_args.hpp"
#include "agent/run_context.hpp"

namespace zib::uni {

// The set is one value of zib-core's agent layer; its words live beside it.
using agent::CommandSetKind;
using agent::example_prefix;
using agent::kCompatibilityWord;
using agent::kDriveWord;
using agent::kObjectStorageWord;
using agent::kSetsInScanOrder;
using agent::set_for_invocation_name;
using agent::set_for_word;
using agent::set_word;

// The file stem of a program path (last component, either separator,
// without its final extension); "jov-storage-uni-cli" when there is none.
std::string invocation_name(std::string_view program_path);

// The product name the clients of a run put in their User-Agent when the
// program was started as `kind`.
std::string_view user_agent_name(CommandSetKind kind);

// The example prefixes of the three sets for a program started as
// `started_as`: its own set's program name for its own set, the umbrella
// forms ("jov-storage-uni-cli zib") for the others.
agent::ExamplePrefixes example_prefixes_for(CommandSetKind started_as);

// The variables a set's profile and output options fall back on: the
// compatibility set's own (QAVR_ZIB_PROFILE, QAVR_ZIB_OUTPUT), the shared
// ones for every other set.
agent::GlobalArgVariables global_arg_variables(std::optional<CommandSetKind> kind);

}  // namespace zib::uni
