/*
 * Restores objects key by key without building a full plan first. restore_streaming opens the
 * spinner, report and item set, ties them together in a StreamRun, and feeds keys from a manifest
 * or a live listing into restore_stream_item, which filters, counts and starts them. The set
 * bounds how many restores run at once, and what is left in it is drained before the report is
 * finished and the summary printed.
 */
#include "zib/src/handler/high_level/restore_streaming.hpp"

#include <utility>

#include "handler_common/progress.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"

namespace zib::jovzib::handler {

namespace {

// Mostly references to locals of restore_streaming, so it must not outlive that call.
struct StreamRun {
  const RestoreBatch& batch;
  BatchReport& report;
  handler_common::ProgressHandle spinner;
  ItemSet& items;
  std::uint64_t planned = 0;
};

// One key: filtered out silently, else counted, then skipped (a directory
// marker) or started once a slot is free.
HandlerResult<void> restore_stream_item(StreamRun& run, const std::string& key) {
  const RestoreBatch& batch = run.batch;
  if (!passes_restore_filter(key, batch.settings.target, batch.restore.include, batch.restore.exclude)) return {};
  // Counted before the marker check: a skipped "logs/" raises planned just as a started "logs/a"
  // does, while a filtered key leaves it unchanged.
  ++run.planned;
  if (key.ends_with('/')) {
    return skip_batch_item(run.report, run.spinner, "restore", object_display_path(batch.settings.bucket, key));
  }
  if (auto room = wait_for_slot(run.items, run.report, run.spinner, "restore"); !room) return room;
  start_restore_item(batch, run.items, key);
  return {};
}

// The manifest's keys pass through the same filter as listed ones, so include and exclude narrow a
// manifest too. A manifest that cannot be read returns before any restore starts.
HandlerResult<void> restore_from_manifest(StreamRun& run, const std::string& manifest) {
  auto keys = read_restore_manifest(manifest, run.batch.settings.bucket);
  if (!keys) return platform::Unexpected(keys.error());
  for (const auto& key : *keys) {
    if (auto handled = restore_stream_item(run, key); !handled) return handled;
  }
  return {};
}

HandlerResult<void> restore_while_listing(StreamRun& run) {
  const RestoreBatch& batch = run.batch;
  auto hierarchical =
      recursive_listing_is_hierarchical(batch.args.run, batch.client, batch.settings.bucket, batch.restore.recursive_list_mode);
  if (!hierarchical) return platform::Unexpected(hierarchical.error());
  return stream_objects_under_prefix(
      batch.client, batch.settings.bucket, batch.settings.prefix, *hierarchical, batch.settings.list_concurrency,
      [&run](domain::ListedObject& object) { return restore_stream_item(run, object.key); });
}

}  // namespace

void start_restore_item(const RestoreBatch& batch, ItemSet& items, const std::string& key) {
  // The client and body are captured by reference, so the batch must outlive the set. The bucket
  // and key are copied because the caller's key may be gone when the task runs.
  items.start([&client = batch.client, bucket = batch.settings.bucket, key, &body = batch.body]() -> ItemOutcome {
    auto restored = restore_object(client, bucket, key, body, std::nullopt);
    ItemOutcome outcome{object_display_path(bucket, key), {}};
    if (!restored) outcome.result = platform::Unexpected(restored.error());
    return outcome;
  });
}

platform::Expected<int, agent::CliError> restore_streaming(const RestoreBatch& batch) {
  auto spinner = new_items_spinner(batch.args.run, batch.settings.progress, std::string(kRestoreLabel),
                                   handler_common::stderr_progress_target(batch.args.no_color));
  auto report = BatchReport::create(0, batch.settings.report_path, kRestoreLabel, batch.restore.report_failures_only,
                                    nullptr, batch.command_set);
  if (!report) return platform::Unexpected(report.error());
  ItemSet items(batch.settings.batch_concurrency);
  StreamRun run{batch, *report, spinner, items};
  HandlerResult<void> handled =
      batch.restore.manifest ? restore_from_manifest(run, *batch.restore.manifest) : restore_while_listing(run);
  // A listing that failed still lets the restores already sent be recorded.
  if (!report->stream_error()) {
    // The first error is kept: a drain failure replaces handled only when the listing or manifest
    // had succeeded.
    if (auto drained = drain_items(items, *report, spinner, "restore"); !drained && handled) handled = drained;
  }
  finish_items_spinner(spinner, run.planned);
  // Finished before handled is examined, so a failed listing still leaves a finished report.
  if (auto finished = report->finish(batch.settings.report_path, kRestoreLabel, batch.restore.report_failures_only,
                                     batch.command_set);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  if (!handled) return platform::Unexpected(handled.error());
  return print_batch_summary(
      batch.args, registry_command("restore batch"),
      batch_summary_data(batch.settings.target, run.planned, *report, batch.settings.report_path, std::nullopt),
      *report);
}

}  // namespace zib::jovzib::handler
