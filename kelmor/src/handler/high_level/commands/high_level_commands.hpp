#pragma once

// The thirteen high-level drive commands, each with its body and its
// dry-run plan. A body runs for real: describe, dry-run plans, the
// destructive guards and target validation have already been answered by
// the set's dispatcher. It borrows the command context (profile, resolved
// mode and client) for its whole run, prints exactly one envelope (or, for
// `cat`, the file's bytes) on `out`, and returns the exit code or an error
// for the run function to print. A plan runs the command's own checks and
// changes nothing.

#include <iosfwd>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/high_level/commands/dry_run_plans.hpp"
#include "kelmor/src/handler/high_level/commands/interruptible_transfer.hpp"
#include "handler_common/high_level_dispatch.hpp"
#include "platform/base/expected.hpp"
#include "platform/base/type_list.hpp"

namespace zib::kelmor::handler {

using CommandOutcome = platform::Expected<int, agent::CliError>;

// The thirteen commands, in the set's order. Each has its body and its plan
// below; cp, mv, sync, put and cat also say what their Ctrl-C line names, rm
// and sync what their dry run lists to preview the impact (the hooks are
// described in handler_common/high_level_dispatch.hpp).
using HighLevelCommands =
    platform::TypeList<cli::CpArgs, cli::MvArgs, cli::SyncArgs, cli::CreateArgs, cli::DeleteArgs, cli::RmArgs,
                       cli::LsArgs, cli::StatArgs, cli::DuArgs, cli::FindArgs, cli::CatArgs, cli::PutArgs,
                       cli::MkdirArgs>;

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::CpArgs& cp,
                                      std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::CpArgs& cp);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CpArgs& cp);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::MvArgs& mv,
                                      std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::MvArgs& mv);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::MvArgs& mv);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::SyncArgs& sync, std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::SyncArgs& sync);
std::optional<PreviewTarget> dry_run_preview(const cli::SyncArgs& sync);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::SyncArgs& sync);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::CreateArgs& crt, std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::CreateArgs& crt);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::DeleteArgs& del, std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::DeleteArgs& del);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                                      std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::RmArgs& rm);
std::optional<PreviewTarget> dry_run_preview(const cli::RmArgs& rm);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::LsArgs& ls,
                                      std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::LsArgs& ls);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::StatArgs& stat, std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::StatArgs& stat);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::DuArgs& du,
                                      std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::DuArgs& du);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::FindArgs& find, std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::FindArgs& find);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::CatArgs& cat,
                                      std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::CatArgs& cat);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CatArgs& cat);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::PutArgs& put,
                                      std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::PutArgs& put);
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::PutArgs& put);
CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::MkdirArgs& mkdir, std::ostream& out);
PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::MkdirArgs& mkdir);

// The optional hooks by name, for handler_common::optional_hook.
inline constexpr auto interruptible_transfer_hook =
    [](const auto& options) -> decltype(interruptible_transfer(options)) { return interruptible_transfer(options); };
inline constexpr auto dry_run_preview_hook =
    [](const auto& options) -> decltype(dry_run_preview(options)) { return dry_run_preview(options); };

}  // namespace zib::kelmor::handler
