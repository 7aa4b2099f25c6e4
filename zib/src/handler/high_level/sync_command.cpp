#include "zib/src/handler/high_level/transfer_commands.hpp"

namespace zib::jovzib::handler {

TransferCommandResult run_local_sync(const agent::GlobalArgs&, const ZibRuntime&, const cli::SyncArgs&) {
  return platform::Unexpected(agent::CliError::unknown("jov-zib sync is not available in this build"));
}
TransferCommandResult run_sync(const agent::GlobalArgs&, const ZibRuntime&, const infra::ZibClient&,
                               const cli::SyncArgs&) {
  return platform::Unexpected(agent::CliError::unknown("jov-zib sync is not available in this build"));
}

}  // namespace zib::jovzib::handler
