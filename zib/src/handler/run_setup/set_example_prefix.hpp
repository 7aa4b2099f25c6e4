#pragma once

// The program prefix the running set's examples and hints are written
// under, so that each set names its own commands the way users type them.

#include <string>

#include "agent/envelope.hpp"
#include "agent/run_context.hpp"

namespace zib::jovzib::handler {

// "zib-cli" (or the umbrella's "jov-storage-uni-cli zib") when the
// compatibility set runs, "jov-zib-cli" (or "jov-storage-uni-cli jov-zib")
// when the object-storage set does. Give it to registry::public_zib_command
// to write an object-storage label as the running set's example.
inline const std::string& set_example_prefix(const agent::RunContext& run) {
  return agent::compatibility_set_active(run) ? run.example_prefixes.compatibility
                                              : run.example_prefixes.object_storage;
}

}  // namespace zib::jovzib::handler
