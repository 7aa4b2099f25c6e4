#include "zib/src/handler/high_level/high_level_dispatch.hpp"

#include <unistd.h>

#include "handler_common/bandwidth_limit.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"
#include "zib/src/handler/high_level/transfer_commands.hpp"

namespace zib::jovzib::handler {
namespace {

// cp, mv and sync between two local paths need no client.
std::optional<CommandResult> run_local_transfer(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                const cli::ZibCommand& command) {
  return std::visit(
      [&](const auto& options) -> std::optional<CommandResult> {
        using Args = std::decay_t<decltype(options)>;
        if constexpr (std::is_same_v<Args, cli::CpArgs>) {
          if (is_local_only_transfer(options.source, options.destination)) return run_local_cp(args, runtime, options);
        } else if constexpr (std::is_same_v<Args, cli::MvArgs>) {
          if (is_local_only_transfer(options.source, options.destination)) return run_local_mv(args, runtime, options);
        } else if constexpr (std::is_same_v<Args, cli::SyncArgs>) {
          if (is_local_only_transfer(options.source, options.destination)) {
            return run_local_sync(args, runtime, options);
          }
        }
        return std::nullopt;
      },
      command);
}

// The --bandwidth-limit of cp and sync; other commands have none.
std::optional<std::string> bandwidth_limit_of(const cli::ZibCommand& command) {
  return std::visit(
      [](const auto& options) -> std::optional<std::string> {
        using Args = std::decay_t<decltype(options)>;
        if constexpr (std::is_same_v<Args, cli::CpArgs> || std::is_same_v<Args, cli::SyncArgs>) {
          return options.bandwidth_limit;
        }
        return std::nullopt;
      },
      command);
}

}  // namespace

CommandResult dispatch_zib_high_level_command(const agent::GlobalArgs& args, const cli::ZibCommand& command) {
  auto limiter = handler_common::build_bandwidth_limiter(bandwidth_limit_of(command));
  if (!limiter) return platform::Unexpected(limiter.error());
  auto runtime = build_runtime(args);
  if (!runtime) return platform::Unexpected(runtime.error());
  runtime->bandwidth = std::move(*limiter);
  if (auto local = run_local_transfer(args, *runtime, command)) return std::move(*local);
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
          return run_mb(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::RbArgs>) {
          return run_rb(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::MkdirArgs>) {
          return run_mkdir(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::RmArgs>) {
          return run_rm(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::RestoreArgs>) {
          return run_restore(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::DuArgs>) {
          return run_du(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::FindArgs>) {
          return run_find(args, client, options);
        } else if constexpr (std::is_same_v<Args, cli::CpArgs>) {
          return run_cp(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::PutArgs>) {
          return run_put(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::MvArgs>) {
          return run_mv(args, *runtime, client, options);
        } else if constexpr (std::is_same_v<Args, cli::SyncArgs>) {
          return run_sync(args, *runtime, client, options);
        } else {
          return platform::Unexpected(agent::CliError::validation("unsupported high-level command"));
        }
      },
      command);
}

}  // namespace zib::jovzib::handler
