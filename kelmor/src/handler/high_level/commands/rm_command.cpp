#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {

CommandOutcome run_rm_command(const agent::GlobalArgs&, CommandContext&, const cli::RmArgs&, std::ostream&) {
  return platform::Unexpected(agent::CliError::unknown("jov-kelmor rm is not available in this build"));
}

}  // namespace zib::kelmor::handler
