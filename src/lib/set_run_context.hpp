#pragma once

// The run context the entry hands to a command set. At the start of a run it
// settles what holds whatever set runs the command: the User-Agent product
// name, the request id the run inherits and the sets' example prefixes. Once the set is known it adds
// the set and, for the object-storage set, the listing and delete policy a
// user forced at start.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "agent/run_context.hpp"
#include "lib/command_set.hpp"

namespace zib::uni {

inline constexpr std::string_view kForceHierarchicalListingVariable =
    "JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING";
inline constexpr std::string_view kForceFnsDeleteVariable = "JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE";
inline constexpr std::string_view kLastRequestIdVariable = "ZIB_LAST_REQUEST_ID";

// Reads one environment variable; none when unset or not valid text.
using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The User-Agent name of the set the program was started as (the umbrella's
// when none), and the value of ZIB_LAST_REQUEST_ID as the inherited request
// id, and the example prefixes of the three sets for `started_as`. Read once
// per run.
agent::RunContext start_context_for(CommandSetKind started_as, const VariableLookup& variable);
// The same from the process environment.
agent::RunContext start_context_for(CommandSetKind started_as);

// `start` completed for the set that runs the command. The two force
// variables count only for the object-storage set, and only when exactly
// "1"; the compatibility set forces both for its own high-level commands.
agent::RunContext run_context_for(CommandSetKind set, agent::RunContext start,
                                  const VariableLookup& variable);
// The same from the process environment.
agent::RunContext run_context_for(CommandSetKind set, agent::RunContext start);

}  // namespace zib::uni
