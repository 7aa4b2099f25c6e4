#include "zib/src/handler/high_level/high_level_entry.hpp"

#include <string>

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_zib_high_level_command(const agent::GlobalArgs&, const cli::ZibCommand& command) {
  return platform::Unexpected(agent::CliError::unknown(cli::zib_command_path(command) + " is not available in this build"));
}

}  // namespace zib::jovzib::handler
