/*
 * Adapts the parsed options of the copy, move, sync and remove commands to the shared resolvers in
 * handler_common. Each resolving function pairs the command's options with the transfer values
 * read from the profile, and returns the shared result or error unchanged. Only the differences
 * between commands are settled here, such as who may pass no-clobber and which overwrite strategy
 * a move uses.
 */
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"

namespace zib::kelmor::handler {

namespace hc = handler_common;

namespace {

// The shared option fields of cp, mv and sync, with the given --no-clobber.
hc::TransferSettingOptions transfer_setting_options(const cli::TransferOptions& options,
                                                    bool no_clobber) {
  // Copies field by field, so a setting added to the shared struct keeps its default until it is
  // copied here too.
  hc::TransferSettingOptions out;
  out.checkpoint_threshold = options.checkpoint_threshold;
  out.batch_concurrency = options.batch_concurrency;
  out.list_concurrency = options.list_concurrency;
  out.multipart_concurrency = options.multipart_concurrency;
  out.progress_granularity = options.progress_granularity;
  out.overwrite_strategy = options.overwrite_strategy;
  out.force = options.force;
  out.no_clobber = no_clobber;
  return out;
}

}  // namespace

// Of the three commands, only cp passes its own no-clobber flag.
SettingsResult resolve_transfer_settings(const infra::Profile& profile, const cli::CpArgs& args) {
  return hc::resolve_transfer_settings(transfer_setting_options(args, args.no_clobber),
                                       hc::transfer_profile_values(profile));
}

SettingsResult resolve_transfer_settings(const infra::Profile& profile, const cli::SyncArgs& args) {
  return hc::resolve_transfer_settings(transfer_setting_options(args, false),
                                       hc::transfer_profile_values(profile));
}

SettingsResult build_transfer_options(const infra::Profile& profile, const cli::MvArgs& args) {
  hc::TransferSettingOptions options = transfer_setting_options(args, false);
  // Must follow the copy above, which has already filled in the strategy from the command line;
  // the force flag stays as the user gave it.
  options.overwrite_strategy = OverwriteStrategy::Force;
  return hc::resolve_transfer_settings(options, hc::transfer_profile_values(profile));
}

platform::Expected<std::uint64_t, agent::CliError> resolve_batch_concurrency(
    const infra::Profile& profile, std::optional<std::uint64_t> option) {
  return hc::resolve_batch_concurrency(option, hc::transfer_profile_values(profile));
}

platform::Expected<std::uint64_t, agent::CliError> resolve_list_concurrency(
    const infra::Profile& profile, std::optional<std::uint64_t> option) {
  return hc::resolve_list_concurrency(option, hc::transfer_profile_values(profile));
}

// The option is handed over as unparsed text, unlike the two concurrency numbers above.
platform::Expected<std::uint64_t, agent::CliError> resolve_multipart_threshold(
    const infra::Profile& profile, const std::optional<std::string>& option) {
  return hc::resolve_multipart_threshold(option, hc::transfer_profile_values(profile));
}

platform::Expected<void, agent::CliError> reject_batch_only_flags(
    std::string_view label, const cli::TransferOptions& options) {
  // Path and concurrency options count as soon as they are present, whatever their value. The six
  // flags are matched by position and are all booleans, so a changed order would compile and
  // misreport which option was used.
  return hc::reject_batch_only_options(
      label, hc::BatchOnlyOptions{options.report_path.has_value(), options.report_failures_only,
                                  options.manifest_path.has_value(), options.no_manifest,
                                  options.batch_concurrency.has_value(),
                                  options.list_concurrency.has_value()});
}

// Passes the same six flags in the same order as the overload above; keep the two in step.
platform::Expected<void, agent::CliError> reject_batch_only_flags(std::string_view label,
                                                                  const cli::RmArgs& args) {
  return hc::reject_batch_only_options(
      label, hc::BatchOnlyOptions{args.report_path.has_value(), args.report_failures_only,
                                  args.manifest_path.has_value(), args.no_manifest,
                                  args.batch_concurrency.has_value(),
                                  args.list_concurrency.has_value()});
}

}  // namespace zib::kelmor::handler
