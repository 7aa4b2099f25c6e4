#include "agent/run_context.hpp"

#include <iostream>

namespace zib::agent {

std::ostream& error_stream(const RunContext& run) { return run.errors ? *run.errors : std::cerr; }

}  // namespace zib::agent
