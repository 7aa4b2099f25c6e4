#pragma once
// The tree move of `jov-kelmor mv --recursive` between the local disk and
// the drive, or between two spaces of one instance. Without --no-manifest
// the whole tree is copied first, and the source goes in one step only when
// every item succeeded and no filter was given; with it, each file moves on
// its own. Both print one envelope and write the batch report.
#include <iosfwd>

#include "agent/global_args.hpp"
#include "kelmor/src/cli/mv_options.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {

// The command name in the envelope, messages and report of a move.
inline constexpr const char* kMvLabel = "jov-kelmor mv";

// 0, or 1 when an item failed.
CommandOutcome run_mv_recursive(const agent::GlobalArgs& args, CommandContext& context, const cli::MvArgs& mv,
                                std::ostream& out);

}  // namespace zib::kelmor::handler
