#pragma once

// The drive set's dispatcher: hands `auth` to the sign-in and the utility
// commands to the meta commands, and takes a high-level command through
// describe, dry-run, the destructive guard and the target checks before it
// runs for real. The options the drive set does not take are refused before
// the command gets here.

#include <ostream>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/auth_options.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

platform::Expected<int, agent::CliError> handle_jov_kelmor_command(const agent::GlobalArgs& args,
                                                                   const kelmor::cli::KelmorAuthArgs& auth,
                                                                   const kelmor::cli::KelmorCommand& command,
                                                                   std::ostream& out, std::ostream& err);

}  // namespace zib::kelmor::handler
