#pragma once
// The bottom-up route of `jov-kelmor rm --recursive`: the whole folder (or
// space root) listed first, then its files and its folders from the deepest
// up, a folder that still holds a kept item never deleted. Prints its
// envelope and writes its report and manifest.
#include <cstdint>
#include <iosfwd>

#include "agent/global_args.hpp"
#include "kelmor/src/cli/rm_del_options.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {

// The command name in the envelope, messages and report of a removal.
inline constexpr const char* kRmLabel = "jov-kelmor rm";

struct RmDisplay {
  bool listing_echo = false;
  bool show_progress = false;
};

// Where unfinished uploads of a target are looked for: --checkpoint-dir,
// and the profile's drive (else shared) checkpoint folder.
std::optional<std::string> rm_profile_checkpoint_dir(const infra::Profile& profile);

// 0, or 1 when an item failed.
CommandOutcome run_rm_bottom_up(const agent::GlobalArgs& args, CommandContext& context, const cli::RmArgs& rm,
                                const KelmorUri& target, std::uint64_t batch_concurrency,
                                std::uint64_t list_concurrency, RmDisplay display, std::ostream& out);

}  // namespace zib::kelmor::handler
