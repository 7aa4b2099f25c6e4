#pragma once

// Runs one high-level drive command for real: builds the command context
// once, hands it to the command's body, and returns the body's result.

#include <iosfwd>
#include <optional>

#include "agent/global_args.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {

// Whether the command is one of the thirteen high-level commands.
bool is_high_level_command(const cli::KelmorCommand& command);

// A command outside the thirteen is the validation error "unsupported
// high-level command".
CommandOutcome handle_kelmor_high_level_command(const agent::GlobalArgs& args,
                                                std::optional<cli::KelmorAuthMode> mode,
                                                const cli::KelmorCommand& command, std::ostream& out);

}  // namespace zib::kelmor::handler
