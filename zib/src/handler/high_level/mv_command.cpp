#include "zib/src/handler/high_level/transfer_commands.hpp"

namespace zib::jovzib::handler {

TransferCommandResult run_local_mv(const agent::GlobalArgs&, const ZibRuntime&, const cli::MvArgs&) {
  return platform::Unexpected(agent::CliError::unknown("jov-zib mv is not available in this build"));
}
TransferCommandResult run_mv(const agent::GlobalArgs&, const ZibRuntime&, const infra::ZibClient&,
                             const cli::MvArgs&) {
  return platform::Unexpected(agent::CliError::unknown("jov-zib mv is not available in this build"));
}

}  // namespace zib::jovzib::handler
