#pragma once

// The fifteen high-level object-storage commands, each in its own
// `<word>_command.cpp`, and the hooks the entry and the dispatcher ask of
// each (described in handler_common/high_level_dispatch.hpp). A run is handed
// the runtime and the client whether it reads them or not, prints its
// envelope and returns the exit code (1 when a batch recorded a failed item)
// or the error that ended the command; the traits are built and checked
// before anything is sent.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "handler_common/high_level_dispatch.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/base/expected.hpp"
#include "platform/base/type_list.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "zib/src/handler/high_level/interruptible_transfer.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"

namespace zib::jovzib::handler {

using CommandResult = platform::Expected<int, agent::CliError>;

using HighLevelCommands =
    platform::TypeList<cli::CpArgs, cli::MvArgs, cli::SyncArgs, cli::MbArgs, cli::RbArgs, cli::MkdirArgs, cli::RmArgs,
                       cli::LsArgs, cli::StatArgs, cli::DuArgs, cli::FindArgs, cli::CatArgs, cli::PutArgs,
                       cli::PresignArgs, cli::RestoreArgs>;

// cp: one object or file, or a --recursive batch.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::CpArgs& cp);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::CpArgs& cp);
std::optional<CommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                const cli::CpArgs& cp);
std::optional<std::string> bandwidth_limit(const cli::CpArgs& cp);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CpArgs& cp, std::string_view label);

// mv: cp, then the source deleted.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::MvArgs& mv);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MvArgs& mv);
std::optional<CommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                const cli::MvArgs& mv);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::MvArgs& mv, std::string_view label);

// sync: what differs copied, and with --delete what the source lacks removed.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::SyncArgs& sync);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::SyncArgs& sync);
std::optional<CommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                const cli::SyncArgs& sync);
std::optional<std::string> bandwidth_limit(const cli::SyncArgs& sync);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::SyncArgs& sync, std::string_view label);
// What its dry run lists to estimate its impact: the objects it would copy.
std::optional<DryRunScan> dry_run_preview(const cli::SyncArgs& sync, const HighLevelCommandTraits& traits);

// mb: with --region the bucket is made through a client of the profile moved
// to that region.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::MbArgs& mb);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MbArgs& mb);

// rb.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::RbArgs& rb);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::RbArgs& rb);
// What its dry run lists to estimate its impact: the bucket's objects.
std::optional<DryRunScan> dry_run_preview(const cli::RbArgs& rb, const HighLevelCommandTraits& traits);

// mkdir.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::MkdirArgs& mkdir);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::MkdirArgs& mkdir);

// rm: one object, or with --recursive every object under a prefix (planned
// from a manifest, streamed with --no-manifest, bottom-up or by one direct
// request on HNS buckets), every version with --all-versions, and the
// incomplete uploads with --include-uploads.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::RmArgs& rm);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::RmArgs& rm);
// What its dry run lists to estimate its impact: the objects it would delete.
std::optional<DryRunScan> dry_run_preview(const cli::RmArgs& rm, const HighLevelCommandTraits& traits);

// ls.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::LsArgs& ls);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::LsArgs& ls);

// stat.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::StatArgs& stat);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::StatArgs& stat);

// du: lists up to --list-concurrency (else the profile's, else 4) prefix
// levels at once.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::DuArgs& du);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::DuArgs& du);

// find.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::FindArgs& find);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::FindArgs& find);

// cat.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::CatArgs& cat);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::CatArgs& cat);
// Streamed to standard output, it leaves nothing to remove or resume.
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CatArgs& cat, std::string_view label);

// put: standard input stored as one object.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::PutArgs& put);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::PutArgs& put);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::PutArgs& put, std::string_view label);

// presign.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::PresignArgs& presign);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::PresignArgs& presign);

// restore: a version id with --recursive or --manifest is refused by its
// traits.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::RestoreArgs& restore);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::RestoreArgs& restore);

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
