#pragma once

// The envelope a single-request command prints: as it came back, or under
// the label of the command that ran it.

#include <string>

#include "agent/envelope.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

// Printed to the run's output; 0 once printed.
platform::Expected<int, agent::CliError> print_envelope(const agent::GlobalArgs& args,
                                                        const agent::Envelope& envelope);

// The envelope of a bucket operation under the label of the command that ran
// it (set_command).
agent::Envelope relabeled(const agent::Envelope& envelope, std::string label);

}  // namespace zib::jovzib::handler
