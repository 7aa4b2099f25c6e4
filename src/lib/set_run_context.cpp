/*
 * Fills the run context in two steps: start_context_for sets what is known at the start, and
 * run_context_for keeps those values and adds the set's. The forms without a lookup pass one that
 * reads the process environment.
 */
#include "lib/set_run_context.hpp"

#include <utility>

#include "platform/env/environment.hpp"

namespace zib::uni {
namespace {

std::optional<std::string> process_variable(std::string_view name) { return platform::env::get(name); }

}  // namespace

agent::RunContext start_context_for(CommandSetKind started_as, const VariableLookup& variable) {
  agent::RunContext start;
  start.user_agent_name = std::string(user_agent_name(started_as));
  start.last_request_id = variable(kLastRequestIdVariable);
  start.example_prefixes = example_prefixes_for(started_as);
  return start;
}

agent::RunContext start_context_for(CommandSetKind started_as) {
  return start_context_for(started_as, process_variable);
}

agent::RunContext run_context_for(CommandSetKind set, agent::RunContext start,
                                  const VariableLookup& variable) {
  agent::RunContext run = std::move(start);
  run.set = set;
  const bool object_storage = set == CommandSetKind::ObjectStorage;
  // The && skips the lookup for other sets, whose flags become false whatever `start` held. An
  // unset variable compares unequal to "1", as do "true" and "0".
  run.force_hierarchical_listing = object_storage && variable(kForceHierarchicalListingVariable) == "1";
  run.force_fns_delete = object_storage && variable(kForceFnsDeleteVariable) == "1";
  return run;
}

agent::RunContext run_context_for(CommandSetKind set, agent::RunContext start) {
  return run_context_for(set, std::move(start), process_variable);
}

}  // namespace zib::uni
