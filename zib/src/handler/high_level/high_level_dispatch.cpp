/*
 * Hands a parsed command to the overload that takes its option type, through one visitor over the
 * `HighLevelCommands` list. Planning and running are separate paths: planning fills the traits and
 * derives the --force rule from their risk level, while running prepares the bandwidth limiter,
 * the runtime and the client for the handler.
 */
#include "zib/src/handler/high_level/high_level_dispatch.hpp"

#include <utility>
#include <variant>

#include "agent/destructive_risk.hpp"
#include "handler_common/bandwidth_limit.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"

namespace zib::jovzib::handler {

namespace {

// Each step returns its error at once, so a bad bandwidth limit is reported before the runtime is
// built, and a runtime error before a client is asked for.
template <typename Args>
CommandResult run_command(const agent::GlobalArgs& args, const Args& options) {
  auto limiter = handler_common::build_bandwidth_limiter(
      handler_common::optional_hook<std::string>(bandwidth_limit_hook, options));
  if (!limiter) return platform::Unexpected(limiter.error());
  auto runtime = build_runtime(args);
  if (!runtime) return platform::Unexpected(runtime.error());
  // Must come before the local run and the client below, since both work from this runtime.
  runtime->bandwidth = std::move(*limiter);
  // cp, mv and sync between two local paths need no client.
  if (auto local = handler_common::optional_hook<CommandResult>(run_without_client_hook, args, *runtime, options)) {
    return std::move(*local);
  }
  auto client_handle = runtime->client(args, "zib");
  if (!client_handle) return platform::Unexpected(client_handle.error());
  return run_high_level_command(args, *runtime, **client_handle, options);
}

}  // namespace

HandlerResult<HighLevelCommandTraits> build_high_level_command_traits(const agent::RunContext& run,
                                                                      const cli::ZibCommand& command) {
  auto traits = handler_common::visit_high_level_command<HighLevelCommands, HandlerResult<HighLevelCommandTraits>>(
      command, [&](const auto& options) { return plan_high_level_command(run, options); });
  if (!traits) return traits;
  // The one rule: an invocation of high or critical risk needs --force.
  traits->requires_force = agent::invocation_requires_force(traits->risk_level);
  return traits;
}

CommandResult dispatch_zib_high_level_command(const agent::GlobalArgs& args, const cli::ZibCommand& command) {
  return handler_common::visit_high_level_command<HighLevelCommands, CommandResult>(
      command, [&](const auto& options) { return run_command(args, options); });
}

}  // namespace zib::jovzib::handler
