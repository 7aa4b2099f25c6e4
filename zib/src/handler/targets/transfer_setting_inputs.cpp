/*
 * Gathers the transfer options of cp, mv and sync into one record and passes it, together with the
 * profile's values, to the shared resolver in handler_common. The fields common to the three
 * commands are copied in one place, and each command then adds the overwrite flags it has. No
 * value is checked here.
 */
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"

#include "handler_common/progress_decision.hpp"

namespace zib::jovzib::handler {

namespace {

using handler_common::TransferSettingOptions;

// Works on field names alone, so an argument type that lacks one of these fields fails to compile.
// The force and no_clobber inputs keep their defaults here, and each caller must set those its
// command offers.
template <typename Args>
TransferSettingOptions shared_options(const Args& args) {
  TransferSettingOptions settings;
  settings.checkpoint_threshold = args.checkpoint_threshold;
  settings.batch_concurrency = args.batch_concurrency;
  settings.list_concurrency = args.list_concurrency;
  settings.multipart_concurrency = args.multipart_concurrency;
  settings.progress_granularity = args.progress_granularity;
  settings.overwrite_strategy = args.overwrite_strategy;
  return settings;
}

}  // namespace

TransferSettingOptions cp_setting_options(const cli::CpArgs& args) {
  auto settings = shared_options(args);
  settings.force = args.force;
  // Only cp sets this field; for mv and sync it keeps the record's default.
  settings.no_clobber = args.no_clobber;
  return settings;
}

TransferSettingOptions mv_setting_options(const cli::MvArgs& args) {
  auto settings = shared_options(args);
  settings.force = args.force;
  return settings;
}

handler_common::SettingsResult resolve_cp_transfer_settings(const cli::CpArgs& args,
                                                            const infra::Profile& profile) {
  return handler_common::resolve_transfer_settings(
      cp_setting_options(args), handler_common::transfer_profile_values(profile));
}

handler_common::SettingsResult resolve_sync_transfer_settings(const cli::SyncArgs& args,
                                                              const infra::Profile& profile) {
  auto settings = shared_options(args);
  settings.force = args.force;
  return handler_common::resolve_transfer_settings(
      settings, handler_common::transfer_profile_values(profile));
}


bool progress_display_enabled(const agent::GlobalArgs& args, const infra::Profile& profile,
                              bool progress, bool no_progress) {
  return handler_common::progress_shown(args, profile.progress_enabled, progress, no_progress);
}

}  // namespace zib::jovzib::handler
