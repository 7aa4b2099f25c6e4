#pragma once

// The parts of a high-level command's dry-run plan that follow from its
// HighLevelCommandTraits, the global options and the profile: the output
// switches, the summary counts, the filter note, the request steps, the
// sample and the leading warnings.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "agent/global_args.hpp"
#include "agent/plan_records.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "agent/command_set_kind.hpp"

namespace zib::jovzib::handler {

using agent::PlanPhase;
using agent::PlanSample;
using agent::PlanSummary;
using agent::ProgressPlan;

inline constexpr const char* kDryRunFirstWarning =
    "dry-run does not send network requests or mutate local files";

// `profile_progress` is the profile's progress_enabled (true when unset);
// `stderr_is_terminal` the terminal test of standard error.
ProgressPlan plan_progress(const agent::GlobalArgs& args, bool profile_progress, bool progress,
                           bool no_progress, bool stderr_is_terminal);
ProgressPlan plan_list_echo(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                            bool stderr_is_terminal);
PlanSummary plan_summary(const HighLevelCommandTraits& traits);
std::map<std::string, std::string> plan_filters(const HighLevelCommandTraits& traits);
std::vector<PlanPhase> plan_request_steps(const HighLevelCommandTraits& traits);
std::vector<PlanSample> plan_samples(const HighLevelCommandTraits& traits, agent::CommandSetKind command_set);
std::vector<std::string> dry_run_warnings(const HighLevelCommandTraits& traits,
                                          const std::optional<std::string>& traversal_target);

}  // namespace zib::jovzib::handler
