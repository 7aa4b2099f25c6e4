#pragma once

// The fifteen high-level commands, in the set's order. Each command's header
// declares, beside its run, what the entry and the dispatcher ask of it:
//   plan_high_level(run, options)                    every command: its traits,
//       built and checked before anything is sent;
//   run_high_level(args, runtime, client, options)   every command;
//   run_without_client(args, runtime, options)        cp, mv and sync: the run
//       between local paths, nothing when the command needs the service;
//   bandwidth_limit(options)                          cp and sync;
//   interruptible_transfer(options, label)            cp, mv, sync, put and cat:
//       what the Ctrl-C line names;
//   dry_run_scan_target(options, traits)              sync, rm and rb: what
//       the dry run lists to estimate the impact.
// A command in the list without traits or a run does not compile.

#include <optional>
#include <string>
#include <string_view>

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

// The --bandwidth-limit of a command; none for a command without the option.
template <typename Args>
std::optional<std::string> bandwidth_limit_of(const Args& options) {
  if constexpr (requires { bandwidth_limit(options); }) {
    return bandwidth_limit(options);
  } else {
    return std::nullopt;
  }
}

// What the Ctrl-C line of a command names; none for a command that moves no
// data.
template <typename Args>
std::optional<InterruptibleTransfer> interruptible_transfer_of(const Args& options, std::string_view label) {
  if constexpr (requires { interruptible_transfer(options, label); }) {
    return interruptible_transfer(options, label);
  } else {
    return std::nullopt;
  }
}

// What the dry run of a command lists to estimate its impact; none for a
// command whose dry run sends nothing.
template <typename Args>
std::optional<DryRunScan> dry_run_scan_target_of(const Args& options, const HighLevelCommandTraits& traits) {
  if constexpr (requires { dry_run_scan_target(options, traits); }) {
    return dry_run_scan_target(options, traits);
  } else {
    return std::nullopt;
  }
}

}  // namespace zib::jovzib::handler
