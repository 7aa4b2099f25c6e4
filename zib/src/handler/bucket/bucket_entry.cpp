#include "zib/src/handler/bucket/bucket_entry.hpp"

#include "zib/src/handler/bucket/bucket_group.hpp"
#include "zib/src/handler/bucket/config_group.hpp"

namespace zib::jovzib::handler {

platform::Expected<int, agent::CliError> handle_bucket_command(const agent::GlobalArgs& args,
                                                               const cli::LowLevelCommand& command) {
  return bucket_group::handle_bucket(args, command);
}

platform::Expected<int, agent::CliError> handle_bucket_config_command(const agent::GlobalArgs& args,
                                                                      const cli::LowLevelCommand& command) {
  return bucket_config::handle_group(args, command);
}

}  // namespace zib::jovzib::handler
