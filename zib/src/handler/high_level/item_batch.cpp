/*
 * Settles a batch's settings, records its items as they finish, and turns the counts into a
 * summary and an exit code. Outcomes come out of an ItemSet, go through record_batch_item into the
 * BatchReport, and are read back as counters by the two summary functions. A caller therefore has
 * to drain the set before building the summary, or items still running are missing from its
 * counts. A failed item is just a row and a count, while a report row that could not be written
 * stops the batch with an error.
 */
#include "zib/src/handler/high_level/item_batch.hpp"

#include <chrono>

#include "agent/envelope.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/progress_decision.hpp"
#include "handler_common/transfer_settings.hpp"
#include "platform/json/json_or_null.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::jovzib::handler {

using agent::CliError;

std::optional<std::string> batch_listing_prefix(const std::optional<std::string>& key) {
  std::string prefix = normalize_dir_prefix(key);
  // An empty prefix becomes nullopt, so callers have one form to test for the whole bucket.
  if (prefix.empty()) return std::nullopt;
  return prefix;
}

HandlerResult<BatchSettings> resolve_batch_settings(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                    const cli::BatchFields& options, std::string_view label,
                                                    std::string target) {
  BatchSettings settings;
  auto report_path = resolve_batch_report_path(runtime.profile, options.report_path, label, runtime.command_set);
  if (!report_path) return platform::Unexpected(report_path.error());
  settings.report_path = std::move(*report_path);
  auto manifest_path =
      resolve_manifest_path(runtime.profile, options.manifest_path, options.no_manifest, label, runtime.command_set);
  if (!manifest_path) return platform::Unexpected(manifest_path.error());
  settings.manifest_path = std::move(*manifest_path);
  settings.progress = progress_display_enabled(args, runtime.profile, options.progress, options.no_progress);
  settings.list_echo = handler_common::progress_visible(args, options.list_echo, options.no_list_echo);
  const auto profile_values = handler_common::transfer_profile_values(runtime.profile);
  auto batch = handler_common::resolve_batch_concurrency(options.batch_concurrency, profile_values);
  if (!batch) return platform::Unexpected(batch.error());
  auto list = handler_common::resolve_list_concurrency(options.list_concurrency, profile_values);
  if (!list) return platform::Unexpected(list.error());
  // A resolved 0 is raised to 1, while 8 stays 8; this keeps the minimum of one that BatchSettings
  // starts with.
  settings.batch_concurrency = std::max<std::uint64_t>(*batch, 1);
  settings.list_concurrency = std::max<std::uint64_t>(*list, 1);
  auto uri = parse_zib_uri(target, true);
  if (!uri) return platform::Unexpected(uri.error());
  settings.bucket = uri->bucket;
  settings.prefix = batch_listing_prefix(uri->key);
  // Moved only here because parse_zib_uri reads the target above; moving it sooner would parse a
  // moved-from string.
  settings.target = std::move(target);
  return settings;
}

HandlerResult<void> reject_batch_fields(std::string_view label, const cli::BatchFields& options) {
  // Each flag tells whether the user gave that option, not what its value is. The progress and
  // list echo options are not in the list, so they do not cause a refusal here.
  return handler_common::reject_batch_only_options(
      label, {options.report_path.has_value(), options.report_failures_only, options.manifest_path.has_value(),
              options.no_manifest, options.batch_concurrency.has_value(), options.list_concurrency.has_value()});
}

namespace {

// "failed to stream transfer report: {}" once a row could not be written.
HandlerResult<void> report_stream_status(const BatchReport& report) {
  if (const auto& problem = report.stream_error()) {
    return platform::Unexpected(
        CliError::io({platform::IoErrorKind::Other, "failed to stream transfer report: " + *problem}));
  }
  return {};
}

}  // namespace

HandlerResult<void> record_batch_item(BatchReport& report, const handler_common::ProgressHandle& bar,
                                      std::string_view operation, ItemOutcome outcome) {
  // Advances before the result is looked at, so failed items move the bar as well.
  handler_common::progress_inc(bar, 1);
  if (outcome.result) {
    report.record_succeeded(std::string(operation), std::move(outcome.source), std::nullopt);
  } else {
    // The warning has to be written before record_failed, which takes the source by move.
    handler_common::write_log_line("warn: " + std::string(operation) + " failed for " +
                                   handler_common::warning_text(outcome.source) + ": " +
                                   handler_common::warning_text(agent::fmt_cli_error(outcome.result.error())) + "\n");
    report.record_failed(std::string(operation), std::move(outcome.source), std::nullopt, outcome.result.error());
  }
  // The item's own failure is not returned, so the batch goes on; an error from here means the
  // report stream broke.
  return report_stream_status(report);
}

HandlerResult<void> skip_batch_item(BatchReport& report, const handler_common::ProgressHandle& bar,
                                    std::string_view operation, std::string source) {
  // Skipped items count on the bar too, so the length given to start_count_bar needs to include
  // them for the bar to end full.
  handler_common::progress_inc(bar, 1);
  report.record_skipped(std::string(operation), std::move(source), std::nullopt);
  return report_stream_status(report);
}

HandlerResult<void> wait_for_slot(ItemSet& items, BatchReport& report, const handler_common::ProgressHandle& bar,
                                  std::string_view operation) {
  while (items.full()) {
    auto done = items.next();
    // An empty result means there is nothing left to wait for; without this exit the loop could
    // spin for as long as the set calls itself full.
    if (!done) break;
    if (auto recorded = record_batch_item(report, bar, operation, std::move(*done)); !recorded) return recorded;
  }
  return {};
}

HandlerResult<void> drain_items(ItemSet& items, BatchReport& report, const handler_common::ProgressHandle& bar,
                                std::string_view operation) {
  while (auto done = items.next()) {
    // A report error returns at once, leaving any items not yet taken from the set unrecorded.
    if (auto recorded = record_batch_item(report, bar, operation, std::move(*done)); !recorded) return recorded;
  }
  return {};
}

handler_common::ProgressHandle start_count_bar(bool show, std::string template_text, std::uint64_t length, bool no_color) {
  handler_common::ProgressOptions options;
  options.style.template_text = std::move(template_text);
  options.style.progress_chars = "=>-";
  options.length = length;
  options.redraw_interval = std::chrono::milliseconds(200);
  // A length of 0 turns the bar off even when show is true, so an empty batch draws nothing.
  return handler_common::start_progress(show && length > 0, std::move(options),
                                        handler_common::stderr_progress_target(no_color));
}

// Only failures decide the status: 7 succeeded, 2 skipped and 1 failed out of 10 planned is
// "partial_failure", and so is a batch where every item failed. The planned number comes from the
// caller and is not checked against the report's counts.
nlohmann::json batch_summary_data(std::string_view path, std::uint64_t planned, const BatchReport& report,
                                  const std::optional<std::string>& report_path,
                                  const std::optional<std::string>& manifest_path) {
  return nlohmann::json{{"path", path},
                        {"status", report.failed() == 0 ? "succeeded" : "partial_failure"},
                        {"summary",
                         {{"failed", report.failed()},
                          {"planned", planned},
                          {"skipped", report.skipped()},
                          {"succeeded", report.succeeded()}}},
                        {"report_path", platform::json_or_null(report_path)},
                        {"manifest_path", platform::json_or_null(manifest_path)}};
}

HandlerResult<int> print_batch_summary(const agent::GlobalArgs& args, std::string_view label, nlohmann::json data,
                                       const BatchReport& report) {
  auto envelope = agent::success_envelope_for_binary(args.run, label, std::move(data));
  // A summary that cannot be printed returns its error in place of the exit code, even when items
  // failed.
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  // Uses the same test as the status in batch_summary_data, so exit code and status agree as long
  // as both calls get the same report with nothing recorded in between.
  return report.failed() == 0 ? 0 : 1;
}

std::string object_display_path(std::string_view bucket, std::string_view key) {
  return "zib://" + std::string(bucket) + "/" + std::string(key);
}

}  // namespace zib::jovzib::handler
