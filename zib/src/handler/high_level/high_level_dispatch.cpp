#include "zib/src/handler/high_level/high_level_dispatch.hpp"

#include <utility>
#include <variant>

#include "agent/destructive_risk.hpp"
#include "handler_common/bandwidth_limit.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"

namespace zib::jovzib::handler {
namespace {

template <typename Args>
CommandResult run_command(const agent::GlobalArgs& args, const Args& options) {
  auto limiter = handler_common::build_bandwidth_limiter(bandwidth_limit_of(options));
  if (!limiter) return platform::Unexpected(limiter.error());
  auto runtime = build_runtime(args);
  if (!runtime) return platform::Unexpected(runtime.error());
  runtime->bandwidth = std::move(*limiter);
  // cp, mv and sync between two local paths need no client.
  if constexpr (requires { run_without_client(args, *runtime, options); }) {
    if (auto local = run_without_client(args, *runtime, options)) return std::move(*local);
  }
  auto client_handle = runtime->client(args, "zib");
  if (!client_handle) return platform::Unexpected(client_handle.error());
  return run_high_level(args, *runtime, **client_handle, options);
}

}  // namespace

HandlerResult<HighLevelCommandTraits> build_high_level_command_traits(const agent::RunContext& run,
                                                                      const cli::ZibCommand& command) {
  auto spec = std::visit(
      [&](const auto& options) -> HandlerResult<HighLevelCommandTraits> {
        if constexpr (HighLevelCommands::contains<std::decay_t<decltype(options)>>) {
          return plan_high_level(run, options);
        } else {
          return platform::Unexpected(agent::CliError::validation("unsupported high-level command"));
        }
      },
      command);
  if (!spec) return spec;
  // The one rule: an invocation of high or critical risk needs --force.
  spec->requires_force = agent::invocation_requires_force(spec->risk_level);
  return spec;
}

CommandResult dispatch_zib_high_level_command(const agent::GlobalArgs& args, const cli::ZibCommand& command) {
  return std::visit(
      [&](const auto& options) -> CommandResult {
        if constexpr (HighLevelCommands::contains<std::decay_t<decltype(options)>>) {
          return run_command(args, options);
        } else {
          return platform::Unexpected(agent::CliError::validation("unsupported high-level command"));
        }
      },
      command);
}

}  // namespace zib::jovzib::handler
