#pragma once

// How a run whose command line does not parse leaves the process: the
// parser's help and version displays, a root describe, the set's validation
// error, or the parser's own text.

#include "agent/run_context.hpp"
#include "lib/arg_scanners.hpp"
#include "lib/run_io.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::uni {

// Prints a parse error of `list` (the list that was parsed) and gives the
// exit code: the parser's help and version displays on `out` with 0; a root
// describe when one answers; with 6 when the list names a set, its
// validation envelope on `err` whatever output format the run asks for;
// else the parser's own text on `err` with 2. `start` is what the entry
// settled for the run.
int exit_on_parse_error(const ArgList& list, const platform::cli::ParseError& error,
                        const agent::RunContext& start, RunIo io);

}  // namespace zib::uni
