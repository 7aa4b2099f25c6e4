// mv: a copy followed by the deletion of its source. One object or file
// is copied and then deleted only while it still has the ETag seen before
// the copy. A recursive move is one rename request inside a hierarchical
// bucket, else a planned batch (every copy first, deletes only when all
// copies succeeded) or, with --no-manifest, a batch that deletes each
// source right after its own copy. In a hierarchical bucket folder markers
// are deleted last, deepest first.

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "handler_common/home_path.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/progress_decision.hpp"
#include "platform/concurrency/bounded_task_group.hpp"
#include "platform/io/io_error.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/common/local_batch.hpp"
#include "zib/src/handler/common/local_files.hpp"
#include "zib/src/handler/common/local_paths.hpp"
#include "zib/src/handler/common/manifest_paths.hpp"
#include "zib/src/handler/common/mv_copy_phase.hpp"
#include "zib/src/handler/common/recursive_rename.hpp"
#include "zib/src/handler/common/request_builders.hpp"
#include "zib/src/handler/common/targets.hpp"
#include "zib/src/handler/common/transfer_plans.hpp"
#include "zib/src/handler/common/transfer_setting_inputs.hpp"
#include "zib/src/handler/common/write_options.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"
#include "zib/src/handler/high_level/transfer_commands.hpp"

namespace zib::jovzib::handler {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kMvLabel = "jov-zib mv";
constexpr std::string_view kDeleteSourceLabel = "jov-zib mv delete-source";
constexpr std::string_view kSkippedCopy = "jov-zib mv copy was skipped; source was not deleted";

CliError io_failure(const std::error_code& ec, std::string_view what, const std::string& path) {
  return CliError::io(platform::io_error_from_errno(ec.value(), std::string(what) + " " + path));
}

// A local source: its file, or an emptied folder.
HandlerResult<void> remove_local_source(const std::string& source) {
  std::error_code ec;
  const fs::path path(source);
  const auto status = fs::symlink_status(path, ec);
  if (!ec && fs::is_directory(status)) {
    fs::remove(path, ec);  // only an empty folder goes
  } else {
    fs::remove(path, ec);
  }
  if (ec) return Unexpected(io_failure(ec, "delete", source));
  return {};
}

HandlerResult<void> delete_source(const infra::ZibClient& client, const std::string& source,
                                  const std::optional<std::string>& etag) {
  if (!is_remote_text(source)) return remove_local_source(source);
  auto uri = parse_zib_uri(source, false);
  if (!uri) return Unexpected(std::move(uri).error());
  auto deleted = delete_object_if_match(client, kDeleteSourceLabel, uri->bucket, *uri->key, etag);
  if (!deleted) return Unexpected(std::move(deleted).error());
  return {};
}

DeleteResult delete_result_of(const HandlerResult<void>& result) {
  if (!result) return result.error();
  return DeleteDone{};
}

bool is_marker_item(const TransferItem& item) { return is_directory_key(item_uri_key(item)); }

// A single move: its own options and the profile.
HandlerResult<handler_common::TransferSettings> resolve_transfer_settings_for_mv(const ZibRuntime& runtime,
                                                                                const cli::MvArgs& mv) {
  return handler_common::resolve_transfer_settings(mv_setting_options(mv),
                                                   handler_common::transfer_profile_values(runtime.profile));
}

// A recursive move: the options of its copy phase (overwrite forced).
HandlerResult<handler_common::TransferSettings> mv_settings(const ZibRuntime& runtime, const cli::MvArgs& mv,
                                                            const std::optional<std::string>& report_path) {
  return resolve_cp_transfer_settings(mv_copy_phase_args(mv, true, report_path), runtime.profile);
}

TransferCommandResult run_single_mv(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                    const infra::ZibClient& client, const cli::MvArgs& mv) {
  std::optional<std::string> source_etag;
  if (is_remote_text(mv.source)) {
    auto uri = parse_zib_uri(mv.source, false);
    if (!uri) return Unexpected(std::move(uri).error());
    auto head = domain::execute_object_request(client, "jov-zib mv head-source-before-delete", "HEAD", uri->bucket,
                                               *uri->key, {}, {}, std::nullopt);
    if (!head) return Unexpected(std::move(head).error());
    const HeaderMap headers = envelope_headers(*head);
    if (const auto found = headers.find("etag"); found != headers.end()) source_etag = found->second;
  }
  if (auto refused = handler_common::reject_batch_only_options(kMvLabel, batch_only_options_of(mv)); !refused) {
    return Unexpected(std::move(refused).error());
  }
  const bool show = progress_display_enabled(args, runtime.profile, mv.progress, mv.no_progress);
  auto settings = resolve_transfer_settings_for_mv(runtime, mv);
  if (!settings) return Unexpected(std::move(settings).error());
  auto options = upload_options_of(mv);
  if (!options) return Unexpected(std::move(options).error());
  auto destination = single_transfer_destination(mv.source, mv.destination);
  if (!destination) return Unexpected(std::move(destination).error());
  if (auto refused = reject_internal_upload_storage_class(kMvLabel, mv.source, *destination,
                                                          mv.storage_class.has_value(), runtime.surface);
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto item = item_settings(*options, *settings, false, mv.checkpoint_dir, args);
  // The bar counts the source's bytes and moves as they go.
  const auto bar = new_transfer_progress_bar(show, std::string(kMvLabel), show ? single_transfer_size(client, mv.source) : 0,
                                             handler_common::stderr_progress_target(args.no_color));
  item.progress = bar;
  auto copied = transfer_result_of(transfer::execute_single_transfer(client, args, item, mv.source, *destination));
  finish_transfer_progress(bar, copied.has_value());
  if (!copied) return Unexpected(std::move(copied).error());
  if (copied->skipped) return Unexpected(CliError::conflict(std::string(kSkippedCopy)));
  if (auto deleted = delete_source(client, mv.source, source_etag); !deleted) {
    return Unexpected(std::move(deleted).error());
  }
  if (auto printed = output_single_transfer(args, kMvLabel, "copy-delete", mv.source, *destination, *copied);
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return 0;
}

// What every recursive strategy shares.
struct RecursiveMv {
  const agent::GlobalArgs& args;
  const ZibRuntime& runtime;
  const infra::ZibClient& client;
  const cli::MvArgs& mv;
  std::optional<std::string> report_path;
  std::optional<std::string> manifest_path;
  handler_common::TransferSettings settings;
  transfer::TransferItemSettings item;
  UploadOptions options;
  bool show = false;
  bool list_echo = false;
};

// A moved item's source; a local one only below the source folder and
// never through a link.
HandlerResult<void> delete_moved_source(const RecursiveMv& run, const TransferItem& item) {
  if (!is_remote_text(item.source) &&
      !reached_through_real_folders(fs::path(run.mv.source), fs::path(item.source))) {
    return Unexpected(refused_source_delete(item.source));
  }
  return delete_source(run.client, item.source, item.etag);
}

std::uint64_t batch_limit(const RecursiveMv& run) { return std::max<std::uint64_t>(1, run.settings.batch_concurrency); }

TransferCommandResult finish_mv(const RecursiveMv& run, BatchReport& report,
                                const std::optional<std::string>& manifest_path) {
  if (auto finished = report.finish(run.report_path, kMvLabel, run.mv.report_failures_only, run.runtime.surface);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (auto printed = output_batch_summary(run.args, kMvLabel, run.mv.source, run.mv.destination, run.report_path,
                                          manifest_path, report);
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report.failed() > 0 ? 1 : 0;
}

TransferCommandResult run_recursive_rename(const RecursiveMv& run, const SameBucketPrefixMove& move) {
  const TransferPlan plan = plan_recursive_rename(move);
  if (auto written = write_planned_transfer_manifest(run.manifest_path, kMvLabel, plan, run.runtime.surface);
      !written) {
    return Unexpected(std::move(written).error());
  }
  auto report = BatchReport::create(1, run.report_path, kMvLabel, run.mv.report_failures_only, &plan,
                                    run.runtime.surface);
  if (!report) return Unexpected(std::move(report).error());
  infra::QueryMap query;
  for (auto& [name, value] : recursive_rename_query(move)) query[name] = value;
  auto renamed = domain::execute_object_request(run.client, kRecursiveRenameLabel, "PUT", move.bucket,
                                                move.source_prefix, query, recursive_mkdir_headers(), std::nullopt);
  const RenameEnding ending{run.args, run.runtime, run.mv, move, run.report_path, run.manifest_path};
  if (!renamed) return finish_recursive_rename_failure(ending, *report, renamed.error());
  return finish_recursive_rename_success(ending, *report, renamed->request_id());
}

// Deletes the sources, at most the batch limit at once, in list order.
void delete_sources(const RecursiveMv& run, const std::vector<const TransferItem*>& items, BatchReport& report,
                    const handler_common::ProgressHandle& bar) {
  std::mutex mutex;
  platform::BoundedTaskGroup<void> group(batch_limit(run));
  for (const TransferItem* item : items) {
    group.spawn([&, item](const platform::CancellationToken&) {
      {
        const std::lock_guard lock(mutex);
        if (report.stream_error()) {
          record_delete_source_outcome(report, bar, *item, DeleteSkipped{});
          return;
        }
      }
      auto deleted = delete_moved_source(run, *item);
      const std::lock_guard lock(mutex);
      record_delete_source_outcome(report, bar, *item, delete_result_of(deleted));
    });
  }
  group.wait_all();
}

// The source prefix's own marker in a hierarchical bucket, unless an item
// moved it already.
std::optional<DirectoryMarker> pending_source_marker(const RecursiveMv& run, const std::vector<TransferItem>& items) {
  auto marker = destination_with_parent(run.mv.source);
  if (!marker) return std::nullopt;
  for (const auto& item : items) {
    if (item.source == marker->uri) return std::nullopt;
  }
  return marker;
}

void delete_source_marker(const RecursiveMv& run, const DirectoryMarker& marker, BatchReport& report, bool allowed) {
  if (!allowed || report.stream_error()) {
    record_delete_source_step(report, nullptr, marker.uri, DeleteSkipped{});
    return;
  }
  auto deleted = delete_object_if_match(run.client, kDeleteSourceLabel, marker.bucket, marker.prefix, std::nullopt);
  record_delete_source_step(report, nullptr, marker.uri,
                            deleted ? DeleteResult(DeleteDone{}) : DeleteResult(deleted.error()));
}

HandlerResult<bool> source_is_hierarchical(const RecursiveMv& run) {
  if (!is_remote_text(run.mv.source)) return false;
  auto uri = parse_zib_uri(run.mv.source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  return detect_bucket_type(run.client, uri->bucket);
}

handler_common::ProgressHandle new_delete_bar(const RecursiveMv& run, std::size_t count) {
  handler_common::ProgressOptions options;
  options.style.template_text = "jov-zib mv delete-source [{bar:30.red/blue}] {pos}/{len} ({per_sec}, ETA {eta})";
  options.style.progress_chars = "=>-";
  options.length = count;
  return handler_common::start_progress(run.show && count > 0, std::move(options),
                                        handler_common::stderr_progress_target(run.args.no_color));
}

TransferCommandResult run_planned_mv(const RecursiveMv& run) {
  auto source = plan_filtered_source(run.args, run.client, source_planning(kMvLabel, run.mv, run.settings, run.mv.force, true, run.mv.source, run.list_echo));
  if (!source) return Unexpected(std::move(source).error());
  const std::vector<TransferItem>* items = &source->items;
  auto hierarchical = source_is_hierarchical(run);
  if (!hierarchical) return Unexpected(std::move(hierarchical).error());
  const TransferPlan plan = with_skipped_links(
      append_source_directory_delete(plan_move_steps(*items), run.mv.source, *items, *hierarchical), source->links);
  if (auto written = write_planned_transfer_manifest(run.manifest_path, kMvLabel, plan, run.runtime.surface);
      !written) {
    return Unexpected(std::move(written).error());
  }
  auto report = BatchReport::create(plan.item_count, run.report_path, kMvLabel, run.mv.report_failures_only, &plan,
                                    run.runtime.surface);
  if (!report) return Unexpected(std::move(report).error());
  BatchProgress progress = new_batch_progress(kMvLabel, run.mv.source, run.mv.destination, run.report_path,
                                              run.manifest_path, *items, run.settings, true, run.show);
  const PlannedBatch batch{run.args, run.client, run.item, run.settings, batch_limit(run)};
  run_planned_items(batch, *items, [&](const TransferItem& item, const TransferResult& result) {
    if (result && !result->skipped) advance_batch_bar(progress, item, run.settings, true);
    report->record_item_outcome(progress, "copy", item.source, item.destination, item.size,
                                result ? nullptr : &result.error(), result && result->skipped);
  });
  progress.finish_output_value();
  record_skipped_links(*report, source->links);

  if (report->failed() > 0 || report->stream_error()) {
    skip_planned_operation(*report, plan.items, "delete-source");
    return finish_mv(run, *report, run.manifest_path);
  }
  const auto ordered = order_delete_source_steps(*items, *hierarchical);
  const auto bar = new_delete_bar(run, ordered.size());
  if (!*hierarchical) {
    delete_sources(run, ordered, *report, bar);
  } else {
    std::vector<const TransferItem*> files;
    std::vector<const TransferItem*> markers;
    for (const TransferItem* item : ordered) (is_marker_item(*item) ? markers : files).push_back(item);
    delete_sources(run, files, *report, bar);
    // Markers one depth at a time, deepest first: a folder goes only after
    // everything below it.
    for (std::size_t start = 0; start < markers.size();) {
      const std::size_t depth = key_depth(item_uri_key(*markers[start]));
      std::size_t end = start;
      while (end < markers.size() && key_depth(item_uri_key(*markers[end])) == depth) ++end;
      delete_sources(run, {markers.begin() + start, markers.begin() + end}, *report, bar);
      start = end;
    }
    if (const auto marker = pending_source_marker(run, *items)) delete_source_marker(run, *marker, *report, true);
  }
  if (!is_remote_text(run.mv.source) && !report->stream_error()) {
    if (auto pruned = prune_empty_local_dirs(run.mv.source); !pruned) return Unexpected(std::move(pruned).error());
  }
  handler_common::progress_finish(bar);
  return finish_mv(run, *report, run.manifest_path);
}

// --no-manifest: each source is deleted right after its own copy; markers
// of a hierarchical bucket wait for the end.
TransferCommandResult run_streamed_mv(const RecursiveMv& run) {
  auto report = BatchReport::create(0, run.report_path, kMvLabel, run.mv.report_failures_only, nullptr,
                                    run.runtime.surface);
  if (!report) return Unexpected(std::move(report).error());
  const auto spinner = new_items_spinner(run.show, std::string(kMvLabel),
                                         handler_common::stderr_progress_target(run.args.no_color));
  std::uint64_t steps = 0;
  std::vector<std::pair<TransferItem, bool>> deferred_markers;
  HandlerResult<bool> hierarchical = source_is_hierarchical(run);
  HandlerResult<void> listing;
  if (!hierarchical) {
    listing = Unexpected(hierarchical.error());
  } else {
    auto source = plan_filtered_source(run.args, run.client, source_planning(kMvLabel, run.mv, run.settings, run.mv.force, true, run.mv.source, run.list_echo));
    if (!source) {
      listing = Unexpected(std::move(source).error());
    } else {
      record_skipped_links(*report, source->links);
      steps += source->links.size();
      const PlannedBatch batch{run.args, run.client, run.item, run.settings, batch_limit(run)};
      run_planned_items(batch, source->items, [&](const TransferItem& item, const TransferResult& result) {
        steps += 2;
        const bool done = record_move_copy_outcome(*report, spinner, item, result);
        if (*hierarchical && is_marker_item(item)) {
          deferred_markers.emplace_back(item, done);
          return;
        }
        if (!done || report->stream_error()) {
          record_delete_source_outcome(*report, spinner, item, DeleteSkipped{});
        } else {
          record_delete_source_outcome(*report, spinner, item,
                                       delete_result_of(delete_moved_source(run, item)));
        }
      });
    }
  }
  if (hierarchical && *hierarchical) {
    sort_children_first(deferred_markers, [](const auto& entry) { return item_uri_key(entry.first); });
    bool allowed = listing.has_value() && report->failed() == 0 && !report->stream_error();
    std::vector<TransferItem> moved;
    for (const auto& [item, done] : deferred_markers) {
      moved.push_back(item);
      if (!allowed || !done || report->stream_error()) {
        record_delete_source_outcome(*report, spinner, item, DeleteSkipped{});
        continue;
      }
      auto deleted = delete_source(run.client, item.source, item.etag);
      if (!deleted) allowed = false;
      record_delete_source_outcome(*report, spinner, item, delete_result_of(deleted));
    }
    if (const auto marker = pending_source_marker(run, moved)) {
      ++steps;
      delete_source_marker(run, *marker, *report, allowed && listing.has_value() && report->failed() == 0);
    }
  }
  HandlerResult<void> pruned;
  if (!is_remote_text(run.mv.source) && listing && !report->stream_error()) {
    pruned = prune_empty_local_dirs(run.mv.source);
  }
  finish_items_spinner(spinner, steps);
  if (auto finished = report->finish(run.report_path, kMvLabel, run.mv.report_failures_only, run.runtime.surface);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (!listing) return Unexpected(std::move(listing).error());
  if (!pruned) return Unexpected(std::move(pruned).error());
  if (auto printed = output_batch_summary(run.args, kMvLabel, run.mv.source, run.mv.destination, run.report_path,
                                          std::nullopt, *report);
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report->failed() > 0 ? 1 : 0;
}

bool rename_candidate(const cli::MvArgs& mv, const UploadOptions& options) {
  return !mv.include && !mv.exclude && !options.content_type && !options.storage_class && !options.acl &&
         options.meta.empty() && is_remote_text(mv.source) && is_remote_text(mv.destination);
}

TransferCommandResult run_recursive_mv(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                       const infra::ZibClient& client, const cli::MvArgs& mv) {
  auto paths = resolve_batch_paths(runtime, mv, kMvLabel);
  if (!paths) return Unexpected(std::move(paths).error());
  auto settings = mv_settings(runtime, mv, paths->report);
  if (!settings) return Unexpected(std::move(settings).error());
  const bool show = progress_display_enabled(args, runtime.profile, mv.progress, mv.no_progress);
  const bool list_echo = handler_common::progress_visible(args, mv.list_echo, mv.no_list_echo);
  auto options = upload_options_of(mv);
  if (!options) return Unexpected(std::move(options).error());
  if (auto refused = reject_internal_upload_storage_class(kMvLabel, mv.source, mv.destination,
                                                          mv.storage_class.has_value(), runtime.surface);
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  // A prefix moved onto or into itself would delete what it just wrote.
  if (is_remote_text(mv.source) && is_remote_text(mv.destination)) {
    if (auto overlap = check_prefix_overlap(mv.source, mv.destination, mv.include_parent, "mv"); !overlap) {
      return Unexpected(std::move(overlap).error());
    }
  }
  const RecursiveMv run{args,      runtime,   client,
                        mv,        paths->report, paths->manifest,
                        *settings, contained_in(item_settings(*options, *settings, true, mv.checkpoint_dir, args), mv.destination),
                        *options,  show,      list_echo};
  if (rename_candidate(mv, *options)) {
    auto move = plan_same_bucket_prefix_move(mv.source, mv.destination, mv.include_parent);
    if (!move) return Unexpected(std::move(move).error());
    if (*move) {
      auto hns = detect_bucket_type(client, (*move)->bucket);
      if (!hns) return Unexpected(std::move(hns).error());
      if (*hns) return run_recursive_rename(run, **move);
    }
  }
  return mv.no_manifest ? run_streamed_mv(run) : run_planned_mv(run);
}

}  // namespace

TransferCommandResult run_local_mv(const agent::GlobalArgs& args, const ZibRuntime& runtime, const cli::MvArgs& mv) {
  if (mv.recursive) {
    auto paths = resolve_batch_paths(runtime, mv, kMvLabel);
    if (!paths) return Unexpected(std::move(paths).error());
    return run_local_move_batch(args, runtime, mv, paths->report, paths->manifest);
  }
  if (auto refused = handler_common::reject_batch_only_options(kMvLabel, batch_only_options_of(mv)); !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto settings = resolve_transfer_settings_for_mv(runtime, mv);
  if (!settings) return Unexpected(std::move(settings).error());
  auto destination = single_transfer_destination(mv.source, mv.destination);
  if (!destination) return Unexpected(std::move(destination).error());
  LocalCopyOptions options;
  options.overwrite = settings->overwrite_strategy;
  auto copied = copy_local_file(args, mv.source, *destination, options);
  if (!copied) return Unexpected(std::move(copied).error());
  if (copied->skipped) return Unexpected(CliError::conflict(std::string(kSkippedCopy)));
  std::error_code ec;
  fs::remove(fs::path(mv.source), ec);
  if (ec) return Unexpected(io_failure(ec, "delete", mv.source));
  return 0;
}

TransferCommandResult run_mv(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                             const infra::ZibClient& client, const cli::MvArgs& mv) {
  return mv.recursive ? run_recursive_mv(args, runtime, client, mv) : run_single_mv(args, runtime, client, mv);
}

}  // namespace zib::jovzib::handler
