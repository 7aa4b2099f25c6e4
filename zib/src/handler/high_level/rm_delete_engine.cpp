/*
 * Sends the DELETE requests of a recursive rm and records their outcomes. rm_delete_keys filters
 * the keys and splits them into groups; each group has its own item set, drained before the next
 * group starts, and this barrier keeps objects ahead of their directory markers.
 * rm_recursive_streaming either lists first and uses that route, or passes each listed object
 * straight to a running set. All of them share one RmDeleteRun, whose endpoint watch lets one
 * delete's connection failure stop the later ones.
 */
#include "zib/src/handler/high_level/rm_delete_engine.hpp"

#include <utility>

#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"
#include "zib/src/handler/listing/listing.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/high_level/rm_selection.hpp"
#include "zib/src/handler/high_level/rm_versions_uploads.hpp"

namespace zib::jovzib::handler {

namespace {

constexpr std::string_view kDeleteOperation = "delete";

// Starts the DELETE of one key once a slot is free, or, once the endpoint
// was found unreachable, records it failed with that reason at once.
HandlerResult<void> start_object_delete(RmDeleteRun& run, ItemSet& items, const std::string& key) {
  // Waiting comes before the endpoint check, so a failure noted by a delete that ended during the
  // wait is already seen below.
  if (auto room = wait_for_slot(items, run.report, run.progress, kDeleteOperation); !room) return room;
  const std::string bucket = run.context.settings.bucket;
  if (auto reason = run.endpoint.reason()) {
    return record_batch_item(run.report, run.progress, kDeleteOperation,
                             ItemOutcome{object_display_path(bucket, key), platform::Unexpected(std::move(*reason))});
  }
  const infra::ZibClient& client = run.context.client;
  // The client and endpoint are held by reference, so the run must outlive the set. The bucket and
  // key are copied, since the key may belong to a listing page that is gone by then.
  items.start([&client, &endpoint = run.endpoint, bucket, key]() -> ItemOutcome {
    ItemOutcome outcome{object_display_path(bucket, key), {}};
    // Looked at again inside the task, because another delete may have noted the failure after
    // this one was started.
    if (auto reason = endpoint.reason()) {
      outcome.result = platform::Unexpected(std::move(*reason));
      return outcome;
    }
    auto deleted =
        domain::execute_object_request(client, kRmRecursiveLabel, "DELETE", bucket, key, {}, {}, std::nullopt);
    if (!deleted) {
      // Each failed delete hands its error to the watch, which later answers reason() and
      // unreachable() for the whole run.
      endpoint.note(deleted.error());
      outcome.result = platform::Unexpected(deleted.error());
    }
    return outcome;
  });
  return {};
}

// Every key of the group deleted (or failed) before it returns.
HandlerResult<void> rm_delete_key_batch(RmDeleteRun& run, const std::vector<std::string>& keys) {
  ItemSet items(run.context.settings.batch_concurrency);
  for (const auto& key : keys) {
    if (auto started = start_object_delete(run, items, key); !started) return started;
  }
  return drain_items(items, run.report, run.progress, kDeleteOperation);
}

// One listed object of the streaming run: counted, then skipped or started.
HandlerResult<void> rm_stream_delete_item(RmDeleteRun& run, ItemSet& items, const std::string& key) {
  // Counted before the filter, so the planned total includes skipped objects.
  ++run.planned;
  if (!recursive_delete_selects(run.context.rm, key)) {
    return skip_batch_item(run.report, run.progress, kDeleteOperation,
                           object_display_path(run.context.settings.bucket, key));
  }
  return start_object_delete(run, items, key);
}

// Lists the whole prefix first, then deletes it bottom-up with the prefix's
// own directory object last.
HandlerResult<void> delete_listed_bottom_up(RmDeleteRun& run) {
  const RmContext& context = run.context;
  auto listed = list_objects_under_prefix(context.client, context.settings.bucket, context.settings.prefix,
                                          context.hierarchical_listing, context.settings.list_concurrency);
  if (!listed) return platform::Unexpected(listed.error());
  std::vector<std::string> keys;
  keys.reserve(listed->size());
  for (auto& object : *listed) keys.push_back(std::move(object.key));
  // An empty prefix names no directory object, so only a non-empty one is added, and only if the
  // listing did not contain it.
  if (context.settings.prefix && !context.settings.prefix->empty()) push_unique_string(keys, *context.settings.prefix);
  // The run's count is still zero here, so rm_delete_keys is told to count the keys.
  return rm_delete_keys(run, std::move(keys), true, true);
}

// Deletes each object as its page or level arrives. A listing that fails
// still lets the deletes already sent finish and be recorded.
HandlerResult<void> delete_while_listing(RmDeleteRun& run) {
  const RmContext& context = run.context;
  ItemSet items(context.settings.batch_concurrency);
  auto listed = stream_objects_under_prefix(
      context.client, context.settings.bucket, context.settings.prefix, context.hierarchical_listing,
      context.settings.list_concurrency,
      [&](domain::ListedObject& object) { return rm_stream_delete_item(run, items, object.key); });
  // Draining writes to the report, which is pointless once its stream has failed; the listing's
  // result is returned instead.
  if (!run.report.stream_error()) {
    if (auto drained = drain_items(items, run.report, run.progress, kDeleteOperation); !drained) return drained;
  }
  return listed;
}

}  // namespace

// For example "a/", "a/x", "b/" gives plain "a/x" and markers "a/", "b/".
PartitionedKeys partition_rm_directory_markers(std::vector<std::string> keys) {
  PartitionedKeys parts;
  for (auto& key : keys) (key.ends_with('/') ? parts.markers : parts.plain).push_back(std::move(key));
  return parts;
}

// Only the previous run is compared, so the keys must already be sorted by depth: depths 3, 3, 2
// give two runs, but 3, 2, 3 give three. Each new run gets its first key at once, so front() has
// one to read.
std::vector<std::vector<std::string>> split_runs_by_depth(const std::vector<std::string>& keys) {
  std::vector<std::vector<std::string>> runs;
  for (const auto& key : keys) {
    if (runs.empty() || key_depth(runs.back().front()) != key_depth(key)) runs.emplace_back();
    runs.back().push_back(key);
  }
  return runs;
}

// All keys are filtered before the first DELETE is sent. A delete that fails is recorded as an
// item and does not stop the later groups, so a marker is still tried when an object below it
// could not be deleted.
HandlerResult<void> rm_delete_keys(RmDeleteRun& run, std::vector<std::string> keys, bool bottom_up,
                                   bool count_planned) {
  std::vector<std::string> kept;
  for (auto& key : keys) {
    if (count_planned) ++run.planned;
    if (recursive_delete_selects(run.context.rm, key)) {
      kept.push_back(std::move(key));
      continue;
    }
    auto skipped = skip_batch_item(run.report, run.progress, kDeleteOperation,
                                   object_display_path(run.context.settings.bucket, key));
    if (!skipped) return skipped;
  }
  if (!bottom_up) return rm_delete_key_batch(run, kept);
  PartitionedKeys parts = partition_rm_directory_markers(std::move(kept));
  // Plain objects go in one group whatever their depth, because only markers depend on others
  // being gone first.
  if (auto plain = rm_delete_key_batch(run, parts.plain); !plain) return plain;
  sort_planned_items(parts.markers);
  for (const auto& depth_run : split_runs_by_depth(parts.markers)) {
    if (auto deleted = rm_delete_key_batch(run, depth_run); !deleted) return deleted;
  }
  return {};
}

HandlerResult<int> rm_recursive_streaming(const RmContext& context) {
  auto spinner = new_items_spinner(context.args.run, context.settings.progress, std::string(kRmLabel),
                                   handler_common::stderr_progress_target(context.args.no_color));
  auto report = BatchReport::create(0, context.settings.report_path, kRmLabel, context.rm.report_failures_only,
                                    nullptr, context.command_set);
  if (!report) return platform::Unexpected(report.error());
  RmDeleteRun run{context, *report, spinner};
  const bool bottom_up = context.strategy == RmDeleteStrategy::BottomUp && context.hns;
  HandlerResult<void> deleted = bottom_up ? delete_listed_bottom_up(run) : delete_while_listing(run);
  finish_items_spinner(spinner, run.planned);
  // Stays a success when the uploads are not touched, so the check further down passes.
  HandlerResult<void> aborted;
  if (deleted && context.rm.include_uploads && !run.endpoint.unreachable()) {
    aborted = rm_abort_incomplete_uploads(context, *report);
  }
  // The report is finished before any earlier error is returned, so the recorded items are kept.
  // After that the endpoint's reason comes first, then the delete error, then the abort error.
  if (auto finished = report->finish(context.settings.report_path, kRmLabel, context.rm.report_failures_only,
                                     context.command_set);
      !finished) {
    return platform::Unexpected(finished.error());
  }
  if (auto reason = run.endpoint.reason()) return platform::Unexpected(std::move(*reason));
  if (!deleted) return platform::Unexpected(deleted.error());
  if (!aborted) return platform::Unexpected(aborted.error());
  return print_batch_summary(
      context.args, kRmRecursiveLabel,
      batch_summary_data(context.settings.target, run.planned, *report, context.settings.report_path, std::nullopt),
      *report);
}

}  // namespace zib::jovzib::handler
