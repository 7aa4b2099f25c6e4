#include "zib/src/handler/bucket/bucket_entry.hpp"

#include <string>

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_bucket_command(const agent::GlobalArgs&, const cli::LowLevelCommand& command) {
  return platform::Unexpected(agent::CliError::unknown(cli::low_level_command_path(command) + " is not available in this build"));
}

platform::Expected<int, agent::CliError> handle_bucket_config_command(const agent::GlobalArgs&, const cli::LowLevelCommand& command) {
  return platform::Unexpected(agent::CliError::unknown(cli::low_level_command_path(command) + " is not available in this build"));
}

}  // namespace zib::jovzib::handler
