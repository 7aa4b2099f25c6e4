// sync: makes a destination tree hold what a source tree holds. A
// "zib://" source is planned, compared item by item with what the
// destination holds (listed once into an index, or the local files) and
// the out-of-date items copied or downloaded; a local folder toward a
// "zib://" prefix is uploaded file by file. With --delete what the
// destination holds beyond the source is deleted afterwards, and only when
// no copy failed; objects are deleted only while they keep their listed
// ETag, folder markers after everything below them. Both directions filter
// source and destination on the same relative text (the include-parent
// segment included), so an excluded destination entry is never deleted.

#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "handler_common/home_path.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/progress_decision.hpp"
#include "handler_common/sorted_file_walk.hpp"
#include "handler_common/windowed_task_group.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/guard/critical_confirmation.hpp"
#include "zib/src/handler/transfer_batch/local_batch.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/local/local_paths.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/checkpoint/planned_manifest.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/high_level/batch_bar.hpp"
#include "zib/src/handler/high_level/batch_source.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/item_feed.hpp"
#include "zib/src/handler/high_level/transfer_batch_settings.hpp"
#include "zib/src/handler/high_level/transfer_object_requests.hpp"
#include "zib/src/handler/transfer/source_plan.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::jovzib::handler {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr RegistryCommandLabel kSyncLabel{"sync"};
constexpr RegistryCommandLabel kDeleteExtraLabel{"sync delete-extra"};

struct SyncCounts {
  std::uint64_t copied = 0;
  std::uint64_t skipped = 0;
  std::uint64_t deleted = 0;
  std::uint64_t failed = 0;
  // Set when the copies found the endpoint unreachable: the command ends
  // with it once the report is whole.
  std::optional<agent::CliError> unreachable;
};

struct SyncRun {
  const agent::GlobalArgs& args;
  const ZibRuntime& runtime;
  const infra::ZibClient& client;
  const cli::SyncArgs& sync;
  handler_common::TransferSettings settings;
  transfer::TransferItemSettings item;
  std::optional<std::string> report_path;
  std::optional<std::string> manifest_path;
  bool show = false;
  bool list_echo = false;
};

std::uint64_t batch_limit(const SyncRun& run) { return std::max<std::uint64_t>(1, run.settings.batch_concurrency); }

struct DestinationPrefix {
  std::string bucket;
  std::string prefix;  // directory form, "" for the bucket root
};

HandlerResult<DestinationPrefix> parse_destination_prefix(std::string_view destination) {
  auto uri = parse_zib_uri(destination, true);
  if (!uri) return Unexpected(std::move(uri).error());
  return DestinationPrefix{uri->bucket, normalize_prefix(uri->key)};
}

// One extraneous object of a "zib://" destination.
TransferManifestItem remote_extra(const DestinationPrefix& where, const ListedObject& object) {
  TransferManifestItem extra;
  extra.operation = "delete-extra";
  extra.relative_key = std::string(strip_key_prefix(object.key, where.prefix));
  extra.source = "zib://" + where.bucket + "/" + object.key;
  extra.size = object.size;
  extra.etag = object.etag;
  extra.last_modified = object.last_modified;
  return extra;
}

// Is the listed object one no source entry maps onto, and one the filters
// let through (compared on its key relative to the prefix)?
bool is_extra(const ListedObject& object, const DestinationPrefix& where, const SortedKeyStore& expected,
              const cli::SyncArgs& sync) {
  return passes_include_exclude(strip_key_prefix(object.key, where.prefix), sync.include, sync.exclude) &&
         !expected.contains(object.key);
}

// The destination prefix listed once, as the pages come: each object goes
// into the index the items are compared with and, with --delete (when
// `expected` holds the keys the source maps onto), an object no source
// entry maps onto becomes an extra. Extras keep the listing's order: the
// answer order of a flat listing, key order for a level-by-level one.
struct DestinationListing {
  DestinationIndex index;
  std::vector<TransferManifestItem> extras;
};
HandlerResult<DestinationListing> list_destination(const SyncRun& run, const DestinationPrefix& where,
                                                   bool keep_etags_and_times, const SortedKeyStore* expected) {
  auto hierarchical = recursive_listing_is_hierarchical(run.args.run, run.client, where.bucket, run.sync.recursive_list_mode);
  if (!hierarchical) return Unexpected(std::move(hierarchical).error());
  DestinationListing listing{DestinationIndex(where.bucket, where.prefix, keep_etags_and_times), {}};
  auto listed = stream_objects_under_prefix(
      run.client, where.bucket, where.prefix.empty() ? std::nullopt : std::optional<std::string>(where.prefix),
      *hierarchical, std::max<std::uint64_t>(1, run.settings.list_concurrency),
      [&](ListedObject& object) -> infra::ClientResult<void> {
        listing.index.add(object);
        if (expected && is_extra(object, where, *expected, run.sync)) {
          listing.extras.push_back(remote_extra(where, object));
        }
        return {};
      });
  if (!listed) return Unexpected(std::move(listed).error());
  listing.index.seal();
  if (*hierarchical) {
    const auto by_source = [](const TransferManifestItem& a, const TransferManifestItem& b) {
      return a.source < b.source;
    };
    std::stable_sort(listing.extras.begin(), listing.extras.end(), by_source);
    listing.extras.erase(std::unique(listing.extras.begin(), listing.extras.end(),
                                     [](const auto& a, const auto& b) { return a.source == b.source; }),
                         listing.extras.end());
  }
  return listing;
}

HandlerResult<void> delete_extra(const SyncRun& run, const TransferManifestItem& extra) {
  if (is_remote_text(extra.source)) {
    auto uri = parse_zib_uri(extra.source, false);
    if (!uri) return Unexpected(std::move(uri).error());
    auto deleted = delete_object_if_match(run.client, kDeleteExtraLabel, uri->bucket, *uri->key, extra.etag);
    if (!deleted) return Unexpected(std::move(deleted).error());
    return {};
  }
  // A local extra is removed only inside the destination folder the user named.
  if (!lexically_within(fs::path(run.sync.destination), fs::path(extra.source))) {
    return Unexpected(CliError::validation("refusing to delete outside the destination folder: " + extra.source));
  }
  return remove_file_if_exists(fs::path(extra.source));
}

// Deletes one group of extras, at most `limit` at a time; items never
// started (the report could no longer be written) are skipped rows.
std::uint64_t run_delete_extra_group(const SyncRun& run, const std::vector<const TransferManifestItem*>& group,
                                     BatchReport& report, const handler_common::ProgressHandle& bar,
                                     std::uint64_t limit) {
  std::mutex mutex;
  std::uint64_t deleted = 0;
  handler_common::WindowedTaskGroup tasks(std::max<std::uint64_t>(1, limit));
  for (const TransferManifestItem* extra : group) {
    tasks.spawn([&, extra](const platform::CancellationToken&) {
      {
        const std::lock_guard lock(mutex);
        if (report.stream_error()) {
          report.record_skipped("delete-extra", extra->source, std::nullopt);
          handler_common::progress_inc(bar, 1);
          return;
        }
      }
      auto done = delete_extra(run, *extra);
      const std::lock_guard lock(mutex);
      if (done) {
        ++deleted;
        report.record_succeeded("delete-extra", extra->source, std::nullopt);
      } else {
        report.record_failed("delete-extra", extra->source, std::nullopt, done.error());
        handler_common::write_log_line("warn: sync delete-extra failed " +
                                       handler_common::warning_text(extra->source) + ": " +
                                       handler_common::warning_text(agent::fmt_cli_error(done.error())) + "\n");
      }
      handler_common::progress_inc(bar, 1);
    });
  }
  tasks.wait_all();
  return deleted;
}

handler_common::ProgressHandle new_delete_bar(const SyncRun& run, std::string template_text, std::size_t count) {
  handler_common::ProgressOptions options;
  options.style.template_text = std::move(template_text);
  options.style.progress_chars = "=>-";
  options.length = count;
  return handler_common::start_progress(run.show && count > 0, std::move(options),
                                        handler_common::stderr_progress_target(run.args.no_color));
}

bool is_remote_marker(const TransferManifestItem& extra) {
  return is_remote_text(extra.source) && extra.source.ends_with('/');
}

// The delete phase: skipped as a whole after any failure; else the extras
// children first, folder markers in runs of equal depth, deepest first.
std::uint64_t delete_extras(const SyncRun& run, std::vector<TransferManifestItem> extras, BatchReport& report,
                            std::string bar_template, std::uint64_t limit) {
  if (extras.empty()) return 0;
  if (report.failed() > 0 || report.stream_error()) {
    for (const auto& extra : extras) report.record_skipped("delete-extra", extra.source, std::nullopt);
    return 0;
  }
  sort_steps_bottom_up(extras);
  const auto bar = new_delete_bar(run, std::move(bar_template), extras.size());
  std::vector<const TransferManifestItem*> rest;
  std::vector<const TransferManifestItem*> markers;
  for (const auto& extra : extras) (is_remote_marker(extra) ? markers : rest).push_back(&extra);
  std::uint64_t deleted = run_delete_extra_group(run, rest, report, bar, limit);
  for (std::size_t start = 0; start < markers.size();) {
    const std::size_t depth = key_depth(entry_uri_key(*markers[start]));
    std::size_t end = start;
    while (end < markers.size() && key_depth(entry_uri_key(*markers[end])) == depth) ++end;
    deleted += run_delete_extra_group(run, {markers.begin() + start, markers.begin() + end}, report, bar, limit);
    start = end;
  }
  handler_common::progress_finish(bar);
  return deleted;
}

// Writes the plan (a "sync-copy" step per item, then the extras, then the
// skipped links) as it is numbered, and opens the report on its actions.
HandlerResult<BatchReport> open_sync_report(const SyncRun& run, const CompactTransferItems& items,
                                            const std::vector<TransferManifestItem>& extras,
                                            const std::vector<SkippedLink>& links) {
  auto plan = PlannedManifest::open(run.manifest_path, kSyncLabel, run.runtime.command_set);
  if (!plan) return Unexpected(std::move(plan).error());
  auto cursor = items.cursor();
  for (TransferItem item; cursor.next(item);) {
    if (auto added = plan->add(to_transfer_manifest_item(item, "sync-copy")); !added) {
      return Unexpected(std::move(added).error());
    }
  }
  for (const auto& extra : extras) {
    if (auto added = plan->add(extra); !added) return Unexpected(std::move(added).error());
  }
  for (auto& step : skipped_link_steps(links)) {
    if (auto added = plan->add(std::move(step)); !added) return Unexpected(std::move(added).error());
  }
  if (auto finished = plan->finish(); !finished) return Unexpected(std::move(finished).error());
  return BatchReport::create_for_plan(plan->item_count(), run.report_path, kSyncLabel, run.sync.report_failures_only,
                                      plan->take_actions(), run.runtime.command_set);
}

// Starts the out-of-date items (up to date ones are skipped rows) and
// records each finished one; `failure_line` names a failed item.
using FailureLine = std::function<std::string(const TransferItem&, const agent::CliError&)>;
// The items are taken over: the out-of-date ones move on to the batch.
HandlerResult<void> copy_out_of_date(const SyncRun& run, CompactTransferItems items,
                                     const DestinationIndex* index, BatchReport& report, BatchProgress& progress,
                                     SyncCounts& counts, const FailureLine& failure_line) {
  CompactTransferItems pending;
  auto cursor = items.cursor();
  for (TransferItem item; cursor.next(item);) {
    auto current = sync_item_up_to_date(item, index, run.sync.exact_timestamps);
    if (!current) return Unexpected(std::move(current).error());
    if (!*current) {
      pending.push_back(item);
      continue;
    }
    ++counts.skipped;
    progress.record_skipped();
    progress.add_bytes(item.size);
    report.record_skipped("sync-copy", std::move(item.source), std::move(item.destination));
  }
  items = {};
  const PlannedBatch batch{run.args, run.client, run.item, run.settings, batch_limit(run)};
  counts.unreachable = run_compact_items(batch, pending, [&](const TransferItem& item, const TransferResult& result) {
    if (!result) {
      progress.record_failed();
      report.record_failed("sync-copy", item.source, item.destination, result.error());
      handler_common::write_log_line(failure_line(item, result.error()) + "\n");
    } else if (result->skipped) {
      ++counts.skipped;
      progress.record_skipped();
      progress.add_bytes(item.size);
      report.record_skipped("sync-copy", item.source, item.destination);
    } else {
      ++counts.copied;
      advance_batch_bar(progress, item, run.settings, false);
      progress.record_succeeded(item.size);
      report.record_succeeded("sync-copy", item.source, item.destination);
    }
  });
  progress.finish_output_value();
  return {};
}

// A prefix is no folder: a mistyped source lists nothing, and --delete
// would then take the whole destination. Deleting everything is what rm
// is for, so a sync that would copy nothing and delete something stops
// before it writes or deletes anything.
HandlerResult<void> refuse_delete_from_empty_source(const SyncRun& run, std::size_t planned,
                                                    const std::vector<TransferManifestItem>& extras) {
  if (planned > 0 || extras.empty()) return {};
  const std::string command = current_display_command(run.args.run, kSyncLabel);
  const std::string remove = set_command(run.args.run, "rm");
  return Unexpected(CliError::validation(
      command + " --delete refused: the source " + run.sync.source +
      " lists no object to sync, so all " + std::to_string(extras.size()) + " item(s) under " +
      run.sync.destination + " would be deleted; check the source, or use " + remove +
      " to remove the destination on purpose"));
}

// A "zib://" source toward a prefix or a local folder.
HandlerResult<SyncCounts> handle_sync(const SyncRun& run) {
  // A risky batch asks for the --confirm value the entry asked for.
  const std::string confirm_target = batch_traversal_confirm_target(
      run.sync.source, run.sync.destination, run.sync.delete_extraneous, run.sync.destination);
  auto source = plan_compact_source(run.args, run.client,
                                    source_planning(kSyncLabel, run.sync, run.settings, run.sync.force,
                                                    run.sync.delete_extraneous, confirm_target, run.list_echo));
  if (!source) return Unexpected(std::move(source).error());
  CompactTransferItems* items = &source->items;
  std::optional<DestinationIndex> index;
  std::vector<TransferManifestItem> extras;
  if (is_remote_text(run.sync.destination)) {
    auto where = parse_destination_prefix(run.sync.destination);
    if (!where) return Unexpected(std::move(where).error());
    SortedKeyStore expected;
    if (run.sync.delete_extraneous) {
      auto cursor = items->cursor();
      for (TransferItem item; cursor.next(item);) {
        if (auto uri = parse_zib_uri(item.destination, true); uri && uri->key) expected.insert(*uri->key);
      }
      expected.seal();
    }
    // Two remote sides compare ETags and times too.
    auto listed = list_destination(run, *where, true, run.sync.delete_extraneous ? &expected : nullptr);
    if (!listed) return Unexpected(std::move(listed).error());
    index.emplace(std::move(listed->index));
    extras = std::move(listed->extras);
  } else if (run.sync.delete_extraneous) {
    SortedKeyStore expected;
    auto cursor = items->cursor();
    for (TransferItem item; cursor.next(item);) expected.insert(item.relative_key);
    expected.seal();
    auto found = collect_local_delete_extras(fs::path(run.sync.destination), expected, run.sync.include,
                                             run.sync.exclude);
    if (!found) return Unexpected(std::move(found).error());
    extras = std::move(*found);
  }
  if (auto refused = refuse_delete_from_empty_source(run, items->size(), extras); !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto report = open_sync_report(run, *items, extras, {});
  if (!report) return Unexpected(std::move(report).error());
  BatchProgress progress = new_batch_progress(run.runtime.command_set, kSyncLabel, run.sync.source, run.sync.destination, run.report_path,
                                              run.manifest_path, *items, run.settings, false, run.show);
  SyncCounts counts;
  auto copied = copy_out_of_date(run, std::move(*items), index ? &*index : nullptr, *report, progress, counts,
                                 [](const TransferItem& item, const CliError& error) {
                                   return handler_common::failure_warning("sync", item.source, item.destination,
                                                                          agent::fmt_cli_error(error));
                                 });
  if (!copied) return Unexpected(std::move(copied).error());
  counts.deleted = delete_extras(
      run, std::move(extras), *report,
      set_command(run.args.run, "sync delete-extra [{bar:30.red/blue}] {pos}/{len} ({per_sec}, ETA {eta})"),
      batch_limit(run));
  if (auto finished = report->finish(run.report_path, kSyncLabel, run.sync.report_failures_only, run.runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (counts.unreachable) return Unexpected(*counts.unreachable);
  counts.failed = report->failed();
  return counts;
}

struct UploadPlan {
  CompactTransferItems items;
  SortedKeyStore expected;  // with --delete: destination keys of every local file and link kept
  std::vector<SkippedLink> links;
};

// The local files as uploads below the destination prefix. The filters see
// the key relative to the prefix (include-parent segment included), the
// same text the delete side sees.
HandlerResult<UploadPlan> plan_uploads(const SyncRun& run, const DestinationPrefix& where,
                                       const std::optional<std::string>& parent) {
  const fs::path root(run.sync.source);
  const auto prefix = where.prefix.empty() ? std::nullopt : std::optional(where.prefix);
  UploadPlan plan;
  // Files are planned as the walk meets them (links are few, and kept).
  std::vector<platform::LocalEntry> links;
  auto walked = handler_common::walk_sorted_files(root, [&](const fs::path& file, platform::LocalEntryKind kind) {
    if (platform::is_passed_over(kind)) {
      links.push_back({file, kind});
      return true;
    }
    auto relative = local_relative_key(root, file, parent);
    if (!relative) return true;  // a file outside the root yields nothing
    if (!passes_include_exclude(*relative, run.sync.include, run.sync.exclude)) return true;
    std::string key = join_optional_prefix(*relative, prefix);
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (!ec) {  // unreadable: not uploaded, and its object stays
      TransferItem item;
      item.relative_key = std::move(*relative);
      item.source = handler_common::path_to_text(file);
      item.destination = "zib://" + where.bucket + "/" + key;
      item.size = size;
      plan.items.push_back(item);
    }
    if (run.sync.delete_extraneous) plan.expected.insert(key);
    return true;
  });
  if (!walked) return Unexpected(CliError::io(std::move(walked).error()));
  // A link is never uploaded through, and the object under its name is not
  // extraneous either.
  for (const auto& link : links) {
    auto relative = local_relative_key(root, link.path, parent);
    if (!relative || !passes_include_exclude(*relative, run.sync.include, run.sync.exclude)) continue;
    if (run.sync.delete_extraneous) plan.expected.insert(join_optional_prefix(*relative, prefix));
    plan.links.push_back({std::move(*relative), handler_common::path_to_text(link.path), link.kind});
  }
  plan.expected.seal();
  return plan;
}

// A local folder toward a "zib://" prefix; prints its own summary.
CommandResult handle_sync_upload(const SyncRun& run) {
  auto where = parse_destination_prefix(run.sync.destination);
  if (!where) return Unexpected(std::move(where).error());
  auto parent = include_parent_prefix(run.sync.source, run.sync.include_parent);
  if (!parent) return Unexpected(std::move(parent).error());
  ScanSpinner spinner(run.args.run, run.list_echo, std::string(kSyncLabel) + " plan", run.sync.destination,
                      handler_common::stderr_progress_target(run.args.no_color));
  auto planned = plan_uploads(run, *where, *parent);
  if (!planned) return Unexpected(std::move(planned).error());
  // A local file is compared by its size alone.
  auto listed = list_destination(run, *where, false, run.sync.delete_extraneous ? &planned->expected : nullptr);
  if (!listed) return Unexpected(std::move(listed).error());
  const DestinationIndex& index = listed->index;
  std::vector<TransferManifestItem> extras = std::move(listed->extras);
  planned->expected = {};
  spinner.finish(planned->items.size() + extras.size(), "item(s)");
  auto report = open_sync_report(run, planned->items, extras, planned->links);
  if (!report) return Unexpected(std::move(report).error());
  BatchProgress progress = new_batch_progress(run.runtime.command_set, kSyncLabel, run.sync.source, run.sync.destination, run.report_path,
                                              run.manifest_path, planned->items, run.settings, false, run.show);
  record_skipped_links(*report, planned->links);
  SyncCounts counts;
  counts.skipped = planned->links.size();
  auto uploaded = copy_out_of_date(run, std::move(planned->items), &index, *report, progress, counts,
                                   [](const TransferItem& item, const CliError& error) {
                                     return handler_common::failure_warning("sync upload", item.source,
                                                                            std::nullopt, agent::fmt_cli_error(error));
                                   });
  if (!uploaded) return Unexpected(std::move(uploaded).error());
  // Deletes go one at a time, so a folder marker always follows its children.
  counts.deleted = delete_extras(
      run, std::move(extras), *report,
      set_command(run.args.run, "sync --delete [{bar:30.red/blue}] {pos}/{len} ({per_sec}, ETA {eta})"), 1);
  if (auto finished = report->finish(run.report_path, kSyncLabel, run.sync.report_failures_only, run.runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (counts.unreachable) return Unexpected(*counts.unreachable);
  const nlohmann::json summary = {{"source", run.sync.source},
                                  {"destination", run.sync.destination},
                                  {"uploaded", counts.copied},
                                  {"skipped", counts.skipped},
                                  {"deleted", counts.deleted},
                                  {"failed", report->failed()},
                                  {"manifest_path", optional_text_json(run.manifest_path)},
                                  {"report_path", optional_text_json(run.report_path)},
                                  {"status", report->failed() > 0 ? "partial_failure" : "succeeded"}};
  if (auto printed = output_result_with_columns(
          run.args, agent::success_envelope_for_binary(run.args.run, kSyncLabel, summary), std::nullopt,
          run_output_target(run.args.run));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report->failed() > 0 ? 1 : 0;
}

bool is_local_directory(std::string_view path) {
  if (is_remote_text(path)) return false;
  std::error_code ec;
  return fs::is_directory(fs::path(std::string(path)), ec);
}

}  // namespace

std::optional<CommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                        const cli::SyncArgs& sync) {
  if (!is_local_only_transfer(sync.source, sync.destination)) return std::nullopt;
  return run_local_sync_batch(local_batch_confirmation(args, sync.source, sync.destination, sync.delete_extraneous),
                              runtime, sync, {run_output_target(args.run), std::nullopt});
}

std::optional<std::string> bandwidth_limit(const cli::SyncArgs& sync) { return sync.bandwidth_limit; }

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::SyncArgs& sync, std::string_view label) {
  // A rerun transfers only what still differs.
  return remote_transfer(label, sync, handler_common::ResumeAdvice::RunAgain);
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::SyncArgs& sync) {
  const bool show = progress_display_enabled(args, runtime.profile, sync.progress, sync.no_progress);
  auto settings = resolve_sync_transfer_settings(sync, runtime.profile);
  if (!settings) return Unexpected(std::move(settings).error());
  auto options = upload_options_of(sync);
  if (!options) return Unexpected(std::move(options).error());
  if (auto refused = reject_internal_upload_storage_class(kSyncLabel, sync.source, sync.destination,
                                                          sync.storage_class.has_value(), runtime.command_set);
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto paths = resolve_batch_paths(runtime, sync, kSyncLabel);
  if (!paths) return Unexpected(std::move(paths).error());
  const SyncRun run{args,
                    runtime,
                    client,
                    sync,
                    *settings,
                    contained_in(item_settings(*options, *settings, false, sync.checkpoint_dir, args, show),
                                 sync.source, sync.destination),
                    paths->report,
                    paths->manifest,
                    show,
                    handler_common::progress_visible(args, sync.list_echo, sync.no_list_echo)};
  if (is_local_directory(sync.source) && is_remote_text(sync.destination)) return handle_sync_upload(run);
  auto counts = handle_sync(run);
  if (!counts) return Unexpected(std::move(counts).error());
  const nlohmann::json summary = {{"source", sync.source},
                                  {"destination", sync.destination},
                                  {"copied", counts->copied},
                                  {"skipped", counts->skipped},
                                  {"deleted", counts->deleted},
                                  {"failed", counts->failed},
                                  {"manifest_path", optional_text_json(run.manifest_path)},
                                  {"report_path", optional_text_json(run.report_path)},
                                  {"status", counts->failed > 0 ? "partial_failure" : "succeeded"}};
  if (auto printed =
          output_result_with_columns(args, agent::success_envelope_for_binary(args.run, kSyncLabel, summary), std::nullopt,
                                     run_output_target(args.run));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return counts->failed > 0 ? 1 : 0;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::SyncArgs& sync) {
  auto traits = transfer_traits("sync", sync, true, run);
  if (!traits) return traits;
  traits->destination = sync.destination;
  traits->target = sync.source + " -> " + sync.destination;
  traits->risk_level = sync.delete_extraneous ? agent::RiskLevel::Critical : agent::RiskLevel::Medium;
  traits->force = sync.force;
  traits->unknown_until_discovery = true;
  traits->checkpoint = true;
  if (sync.delete_extraneous) {
    traits->confirm_command = review_advice(sync.destination, "delete plan");
  }
  return traits;
}

std::optional<DryRunScan> dry_run_preview(const cli::SyncArgs&, const HighLevelCommandTraits& traits) {
  auto address = scanned_address(traits.source ? *traits.source : traits.target);
  if (!address) return std::nullopt;
  return whole_listing_scan(*address);
}

}  // namespace zib::jovzib::handler
