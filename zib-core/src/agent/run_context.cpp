#include "agent/run_context.hpp"

#include <iostream>

namespace zib::agent {

std::ostream& results_stream(const RunContext& run) { return run.results ? *run.results : std::cout; }

std::ostream& error_stream(const RunContext& run) { return run.errors ? *run.errors : std::cerr; }

const std::string& example_prefix(CommandSetKind kind, const ExamplePrefixes& prefixes) {
  switch (kind) {
    case CommandSetKind::Compatibility:
      return prefixes.compatibility;
    case CommandSetKind::ObjectStorage:
      return prefixes.object_storage;
    case CommandSetKind::Drive:
    case CommandSetKind::Umbrella:
      break;
  }
  return prefixes.drive;
}

const std::string& example_prefix(const RunContext& run) { return example_prefix(run.set, run.example_prefixes); }

}  // namespace zib::agent
