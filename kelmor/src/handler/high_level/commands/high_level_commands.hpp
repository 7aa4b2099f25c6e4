#pragma once

// The bodies of the thirteen high-level drive commands. Each runs for real:
// describe, dry-run plans, the destructive guards and target validation
// have already been answered by the set's dispatcher. A body borrows the
// command context (profile, resolved mode and client) for its whole run,
// prints exactly one envelope (or, for `cat`, the file's bytes) on `out`,
// and returns the exit code or an error for the run function to print.

#include <iosfwd>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using CommandOutcome = platform::Expected<int, agent::CliError>;

CommandOutcome run_cp_command(const agent::GlobalArgs& args, CommandContext& context, const cli::CpArgs& cp,
                              std::ostream& out);
CommandOutcome run_mv_command(const agent::GlobalArgs& args, CommandContext& context, const cli::MvArgs& mv,
                              std::ostream& out);
CommandOutcome run_sync_command(const agent::GlobalArgs& args, CommandContext& context,
                                const cli::SyncArgs& sync, std::ostream& out);
CommandOutcome run_crt_command(const agent::GlobalArgs& args, CommandContext& context,
                               const cli::CreateArgs& crt, std::ostream& out);
CommandOutcome run_del_command(const agent::GlobalArgs& args, CommandContext& context,
                               const cli::DeleteArgs& del, std::ostream& out);
CommandOutcome run_rm_command(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                              std::ostream& out);
CommandOutcome run_ls_command(const agent::GlobalArgs& args, CommandContext& context, const cli::LsArgs& ls,
                              std::ostream& out);
CommandOutcome run_stat_command(const agent::GlobalArgs& args, CommandContext& context,
                                const cli::StatArgs& stat, std::ostream& out);
CommandOutcome run_du_command(const agent::GlobalArgs& args, CommandContext& context, const cli::DuArgs& du,
                              std::ostream& out);
CommandOutcome run_find_command(const agent::GlobalArgs& args, CommandContext& context,
                                const cli::FindArgs& find, std::ostream& out);
CommandOutcome run_cat_command(const agent::GlobalArgs& args, CommandContext& context, const cli::CatArgs& cat,
                               std::ostream& out);
CommandOutcome run_put_command(const agent::GlobalArgs& args, CommandContext& context, const cli::PutArgs& put,
                               std::ostream& out);
CommandOutcome run_mkdir_command(const agent::GlobalArgs& args, CommandContext& context,
                                 const cli::MkdirArgs& mkdir, std::ostream& out);

}  // namespace zib::kelmor::handler
