#pragma once

// The one run function behind all three command sets.

#include "lib/arg_scanners.hpp"
#include "lib/command_set.hpp"
#include "lib/run_io.hpp"

namespace zib::uni {

// Chooses the set (by the invocation name of element 0, else
// `default_set`), sets its environment, answers help and root describe
// requests, parses the list and runs the command. Gives the process exit
// code; every failure has been printed by then.
int run_uni_cli(const ArgList& run_list, CommandSetKind default_set, RunIo io);

}  // namespace zib::uni
