#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {

CommandOutcome run_mv_command(const agent::GlobalArgs&, CommandContext&, const cli::MvArgs&, std::ostream&) {
  return platform::Unexpected(agent::CliError::unknown("jov-kelmor mv is not available in this build"));
}

}  // namespace zib::kelmor::handler
