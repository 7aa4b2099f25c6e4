#include "zib/src/handler/high_level/transfer_commands.hpp"

namespace zib::jovzib::handler {

TransferCommandResult run_put(const agent::GlobalArgs&, const ZibRuntime&, const infra::ZibClient&,
                              const cli::PutArgs&) {
  return platform::Unexpected(agent::CliError::unknown("jov-zib put is not available in this build"));
}

}  // namespace zib::jovzib::handler
