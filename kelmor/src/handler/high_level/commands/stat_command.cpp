#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {

CommandOutcome run_stat_command(const agent::GlobalArgs&, CommandContext&, const cli::StatArgs&, std::ostream&) {
  return platform::Unexpected(agent::CliError::unknown("jov-kelmor stat is not available in this build"));
}

}  // namespace zib::kelmor::handler
