#pragma once

// Hands a parsed command line to its command set and turns the outcome into
// the run's exit code.

#include <string_view>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "lib/arg_scanners.hpp"
#include "lib/run_io.hpp"
#include "lib/umbrella_cli.hpp"
#include "platform/base/expected.hpp"

namespace zib::uni {

using CheckResult = platform::Expected<void, agent::CliError>;

// "{set} does not support --control-endpoint", else "... --account-id".
CheckResult reject_control_options(const agent::GlobalArgs& args, std::string_view set_word);

// "{set} does not support {option}" for the first of --psm, --idc,
// --cluster, --addr-family that was given.
CheckResult reject_psm_options(const agent::GlobalArgs& args, std::string_view set_word);

// Runs the parsed command in its set and gives the exit code; an error is
// printed as the set's error envelope on `err`. `list` is the run list the
// command was parsed from; `cli.global.run` holds what the entry settled at
// the start of the run, and is completed for the command's set.
int dispatch_command(Cli& cli, const ArgList& list, RunIo io);

}  // namespace zib::uni
