#pragma once

// The fifteen high-level commands, in the set's order. Each command's header
// declares, beside its run, the hooks the entry and the dispatcher ask of it
// (described in handler_common/high_level_dispatch.hpp): every command its
// run and its traits; cp, mv and sync their run between local paths; cp and
// sync their --bandwidth-limit; cp, mv, sync, put and cat what their Ctrl-C
// line names; sync, rm and rb what their dry run lists to estimate the
// impact.

#include <optional>
#include <string>
#include <string_view>

#include "handler_common/high_level_dispatch.hpp"
#include "platform/base/type_list.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/high_level/interruptible_transfer.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"
#include "zib/src/handler/high_level/object_commands.hpp"
#include "zib/src/handler/high_level/transfer_commands.hpp"

namespace zib::jovzib::handler {

using HighLevelCommands =
    platform::TypeList<cli::CpArgs, cli::MvArgs, cli::SyncArgs, cli::MbArgs, cli::RbArgs, cli::MkdirArgs, cli::RmArgs,
                       cli::LsArgs, cli::StatArgs, cli::DuArgs, cli::FindArgs, cli::CatArgs, cli::PutArgs,
                       cli::PresignArgs, cli::RestoreArgs>;

// The traits of the command on the run's set; "unsupported high-level
// command" for anything but the fifteen. An invocation of high or critical
// risk needs --force.
HandlerResult<HighLevelCommandTraits> build_high_level_command_traits(const agent::RunContext& run,
                                                                      const cli::ZibCommand& command);

// The optional hooks by name, for handler_common::optional_hook.
inline constexpr auto run_without_client_hook = [](const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                   const auto& options)
    -> decltype(run_without_client(args, runtime, options)) { return run_without_client(args, runtime, options); };
inline constexpr auto bandwidth_limit_hook =
    [](const auto& options) -> decltype(bandwidth_limit(options)) { return bandwidth_limit(options); };
inline constexpr auto interruptible_transfer_hook = [](const auto& options, std::string_view label)
    -> decltype(interruptible_transfer(options, label)) { return interruptible_transfer(options, label); };
inline constexpr auto dry_run_preview_hook = [](const auto& options, const HighLevelCommandTraits& traits)
    -> decltype(dry_run_preview(options, traits)) { return dry_run_preview(options, traits); };

}  // namespace zib::jovzib::handler
