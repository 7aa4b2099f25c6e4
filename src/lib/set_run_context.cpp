#include "lib/set_run_context.hpp"

#include "platform/env/environment.hpp"

namespace zib::uni {

agent::RunContext run_context_for(CommandSetKind set, const VariableLookup& variable) {
  agent::RunContext run;
  switch (set) {
    case CommandSetKind::Compatibility:
      run.surface = std::string(kCompatibilityWord);
      break;
    case CommandSetKind::ObjectStorage:
      run.surface = std::string(kObjectStorageWord);
      run.force_hierarchical_listing = variable(kForceHierarchicalListingVariable) == "1";
      run.force_fns_delete = variable(kForceFnsDeleteVariable) == "1";
      break;
    case CommandSetKind::Drive:
    case CommandSetKind::Umbrella:
      break;
  }
  return run;
}

agent::RunContext run_context_for(CommandSetKind set) {
  return run_context_for(set, [](std::string_view name) { return platform::env::get(name); });
}

}  // namespace zib::uni
