#pragma once

// The single-request high-level commands: ls, stat, cat, presign, mb, rb
// and mkdir; rm and restore have their own files, included here for the
// dispatcher.

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/high_level/interruptible_transfer.hpp"
#include "zib/src/handler/high_level/restore_command.hpp"
#include "zib/src/handler/high_level/rm_command.hpp"

namespace zib::jovzib::handler {

using CommandResult = platform::Expected<int, agent::CliError>;

// Writes the listing manifest of ls, find or du when a path is given
// (a leading "~/" is the home folder); nothing without one.
platform::Expected<void, agent::CliError> write_manifest_rows(const agent::RunContext& run,
                                                              const std::optional<std::string>& path,
                                                              std::string_view label,
                                                              std::vector<ListingManifestItem> rows);

// Each command's run (handed the runtime and the client whether it reads
// them or not) and its traits, checked before anything is sent.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::LsArgs& ls);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::LsArgs& ls);
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::StatArgs& stat);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::StatArgs& stat);
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::CatArgs& cat);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::CatArgs& cat);
// What the Ctrl-C line of cat names; streamed to standard output, it
// leaves nothing to remove or resume.
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CatArgs& cat, std::string_view label);
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::PresignArgs& presign);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                      const cli::PresignArgs& presign);
// With --region the bucket is made through a client of the profile moved to
// that region.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::MbArgs& mb);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MbArgs& mb);
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::RbArgs& rb);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::RbArgs& rb);
// What its dry run lists to estimate its impact: the bucket's objects.
std::optional<DryRunScan> dry_run_preview(const cli::RbArgs& rb, const HighLevelCommandTraits& traits);
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::MkdirArgs& mkdir);
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                      const cli::MkdirArgs& mkdir);

}  // namespace zib::jovzib::handler
