#pragma once

// The transfer settings of cp, mv and sync from their own options and the
// profile, and whether progress is drawn.

#include "agent/global_args.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/config/config_records.hpp"
#include "zib/src/cli/transfer_options.hpp"

namespace zib::jovzib::handler {

// The option record of cp (with --force and --no-clobber) and of mv (with
// its --force).
handler_common::TransferSettingOptions cp_setting_options(const cli::CpArgs& args);
handler_common::TransferSettingOptions mv_setting_options(const cli::MvArgs& args);

handler_common::SettingsResult resolve_cp_transfer_settings(const cli::CpArgs& args,
                                                            const infra::Profile& profile);
// sync's --force (the confirmation of --delete) is the force input of the
// overwrite strategy; it has no --no-clobber.
handler_common::SettingsResult resolve_sync_transfer_settings(const cli::SyncArgs& args,
                                                              const infra::Profile& profile);

// --progress wins unless --no-progress or --quiet; else off with either of
// them or a profile progress_enabled of false; else on at a terminal.
bool progress_display_enabled(const agent::GlobalArgs& args, const infra::Profile& profile,
                              bool progress, bool no_progress);

}  // namespace zib::jovzib::handler
