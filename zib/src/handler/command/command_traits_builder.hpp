#pragma once

// The pieces a high-level command's traits are built from before anything is
// sent: the fixed metadata of its entry, its target, its output switches and
// the checks cp, mv and sync share. Each command builds its own traits beside
// its run (`plan_high_level_command`); those checks are the first validation
// of every high-level command.

#include <string>
#include <string_view>

#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "agent/command_set_kind.hpp"
#include "agent/run_context.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// The entry's label, description, APIs, guards and parameters, a single
// run with no list echo and no progress.
HighLevelCommandTraits base_traits(const agent::RunContext& run, std::string_view word);

// "rerun with --force --confirm {target} after reviewing {what}".
std::string review_advice(std::string_view target, std::string_view what = "dry-run plan");

// The command's --list-echo and --progress switches as given.
void copy_output_switches(HighLevelCommandTraits& traits, const cli::OutputSwitchFields& switches);
// A listing command shows no progress; --progress stands for --list-echo
// unless that is given.
void listing_echo_switches(HighLevelCommandTraits& traits, const cli::OutputSwitchFields& switches);

// The PATH or --bucket/--key target, checked as a "zib://" address.
HandlerResult<std::string> resolved_target(const cli::TargetFields& target, std::string_view label,
                                           bool allow_bucket_only);

// The checks and fields cp, mv and sync share.
HandlerResult<HighLevelCommandTraits> transfer_traits(std::string_view word, const cli::TransferFields& transfer,
                                                      bool recursive, const agent::RunContext& run);

// The traits of a command that reads one target (stat, du, find, cat, presign,
// put, restore).
HandlerResult<HighLevelCommandTraits> read_traits(const agent::RunContext& run, std::string_view word,
                                                  const cli::TargetFields& target, bool allow_bucket_only);

}  // namespace zib::jovzib::handler
