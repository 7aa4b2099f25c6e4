#include "zib/src/handler/high_level/high_level_dispatch.hpp"

#include "zib/src/handler/common/runtime.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"

namespace zib::jovzib::handler {
namespace {

// The transfer commands run on the transfer engine, which this build does
// not carry yet; this is the one place that answers for them.
CommandResult transfer_not_available(const cli::ZibCommand& command) {
  return platform::Unexpected(agent::CliError::unknown(cli::zib_command_path(command) + " is not available in this build"));
}

template <typename Args>
constexpr bool is_transfer_command =
    std::is_same_v<Args, cli::CpArgs> || std::is_same_v<Args, cli::MvArgs> ||
    std::is_same_v<Args, cli::SyncArgs> || std::is_same_v<Args, cli::PutArgs>;

}  // namespace

CommandResult dispatch_zib_high_level_command(const agent::GlobalArgs& args, const cli::ZibCommand& command) {
  const bool transfer = std::visit(
      [](const auto& options) { return is_transfer_command<std::decay_t<decltype(options)>>; }, command);
  if (transfer) return transfer_not_available(command);
  auto runtime = build_runtime(args);
  if (!runtime) return platform::Unexpected(runtime.error());
  auto client_handle = runtime->client(args, "zib");
  if (!client_handle) return platform::Unexpected(client_handle.error());
  const infra::ZibClient& client = **client_handle;
  return std::visit(
      [&](const auto& options) -> CommandResult {
        using Args = std::decay_t<decltype(options)>;
        if constexpr (std::is_same_v<Args, cli::LsArgs>) {
          return run_ls(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::StatArgs>) {
          return run_stat(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::CatArgs>) {
          return run_cat(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::PresignArgs>) {
          return run_presign(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::MbArgs>) {
          return run_mb(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::RbArgs>) {
          return run_rb(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::MkdirArgs>) {
          return run_mkdir(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::RmArgs>) {
          return run_rm(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::RestoreArgs>) {
          return run_restore(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::DuArgs>) {
          return run_du(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::FindArgs>) {
          return run_find(args, client, options);
        } else {
          return platform::Unexpected(agent::CliError::validation("unsupported high-level command"));
        }
      },
      command);
}

}  // namespace zib::jovzib::handler
