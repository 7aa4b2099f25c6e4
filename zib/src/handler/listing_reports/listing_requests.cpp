#include "zib/src/handler/listing_reports/listing_requests.hpp"

#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

HandlerResult<void> check_ls_max_keys(const agent::RunContext& run, std::uint32_t max_keys) {
  if (max_keys > 0) return {};
  return platform::Unexpected(
      agent::CliError::validation(set_command(run, "ls") + " --max-keys must be greater than 0"));
}

}  // namespace zib::jovzib::handler
