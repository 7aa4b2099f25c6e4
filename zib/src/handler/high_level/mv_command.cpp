// mv: a copy followed by the deletion of its source. One object or file
// is copied and then deleted only while it still has the ETag seen before
// the copy. A recursive move is one rename request inside a hierarchical
// bucket, else a planned batch (every copy first, deletes only when all
// copies succeeded) or, with --no-manifest, a batch that deletes each
// source right after its own copy. In a hierarchical bucket folder markers
// are deleted last, deepest first.

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>
#include <variant>

#include "handler_common/home_path.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/progress_decision.hpp"
#include "handler_common/sent_files.hpp"
#include "handler_common/windowed_task_group.hpp"
#include "platform/fs/contained_directory.hpp"
#include "platform/fs/file_identity.hpp"
#include "platform/io/io_error.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/transfer_batch/local_batch.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/local/local_paths.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/local/moved_file_removal.hpp"
#include "zib/src/handler/transfer_batch/mv_copy_phase.hpp"
#include "zib/src/handler/checkpoint/planned_manifest.hpp"
#include "zib/src/handler/transfer_batch/recursive_rename.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/transfer_batch/source_delete_order.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"
#include "zib/src/handler/transfer_batch/traversal_guard.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "zib/src/handler/high_level/bucket_type_probe.hpp"
#include "zib/src/handler/high_level/batch_bar.hpp"
#include "zib/src/handler/high_level/batch_source.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/item_feed.hpp"
#include "zib/src/handler/high_level/transfer_batch_settings.hpp"
#include "zib/src/handler/high_level/transfer_object_requests.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"

namespace zib::jovzib::handler {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

// Names the delete requests of moved sources, both for ordinary objects and for the source
// prefix's own marker.
constexpr RegistryCommandLabel kDeleteSourceLabel{"mv delete-source"};

// The refusal of a move whose copy was skipped, naming the run's mv.
CliError skipped_copy(const agent::RunContext& run) {
  return CliError::conflict(set_command(run, "mv copy") + " was skipped; source was not deleted");
}

// Turns an errno value into a command error whose text joins the action and the path, as in
// "delete /data/a.txt". The caller has to capture errno right after the failing call, before
// another call can change it.
CliError io_failure(const std::error_code& ec, std::string_view what, const std::string& path) {
  return CliError::io(platform::io_error_from_errno(ec.value(), std::string(what) + " " + path));
}

// A local source below the moved folder `root`, removed through its
// folder, opened below the root without following a link, so that a folder
// swapped for a link since the check cannot lead the removal outside. A
// file goes only while its name still leads to the file that was sent
// (`sent`); with none known, only an emptied folder goes.
HandlerResult<void> remove_local_source_beneath(const fs::path& root, const std::string& source,
                                                const std::optional<platform::FileIdentity>& sent) {
  const fs::path path(source);
  // With a known file identity the whole removal is left to remove_moved_local_file. The code
  // below runs only when no file was recorded as sent, which is the case of a folder.
  if (sent) return remove_moved_local_file(root, source, sent);
  auto folder = platform::open_directory_beneath(root, path.parent_path());
  if (!folder) return Unexpected(moved_source_removal_error(source, std::move(folder).error()));
  const std::string name = path.filename().native();
  struct stat entry {};
  // The lookup describes the name itself and does not follow a link, so a link that points to a
  // folder is not taken for a folder.
  if (::fstatat(folder->fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    return Unexpected(io_failure(std::error_code(errno, std::generic_category()), "delete", source));
  }
  // Without a recorded identity nothing shows that this file is the one that was copied, so it is
  // left in place and reported.
  if (!S_ISDIR(entry.st_mode)) {
    return Unexpected(CliError::io(platform::IoError{platform::IoErrorKind::Other,
                                                     "remove " + source + ": it is no longer the file that was sent"}));
  }
  // With AT_REMOVEDIR the call fails on a folder that is not empty. Files added since the copy
  // therefore stay, and the failure is returned.
  if (::unlinkat(folder->fd(), name.c_str(), AT_REMOVEDIR) != 0) {
    return Unexpected(io_failure(std::error_code(errno, std::generic_category()), "delete", source));
  }
  return {};
}

// A moved object, deleted only while it still has the ETag seen before.
HandlerResult<void> delete_remote_source(const infra::ZibClient& client, const std::string& source,
                                         const std::optional<std::string>& etag) {
  // The key is dereferenced below without a test, so this parse has to refuse a source that names
  // only a bucket.
  auto uri = parse_zib_uri(source, false);
  if (!uri) return Unexpected(std::move(uri).error());
  auto deleted = delete_object_if_match(client, kDeleteSourceLabel, uri->bucket, *uri->key, etag);
  if (!deleted) return Unexpected(std::move(deleted).error());
  return {};
}

// Gives only two of the three outcomes, done or an error. A skipped delete is never the outcome of
// an attempt; callers set it themselves when they make none.
DeleteResult delete_result_of(const HandlerResult<void>& result) {
  if (!result) return result.error();
  return DeleteDone{};
}

bool is_marker_item(const TransferItem& item) { return is_directory_key(item_uri_key(item)); }

// The summary of a move counts moved items, while the report holds their
// steps (a copy and a delete each): an item whose copy failed failed;
// otherwise the delete of its source decides, a delete left out skipping
// the item. A link that is not followed is a skipped item.
struct MoveCounts {
  BatchCounts items;
  // Set when the copies found the endpoint unreachable: the command ends
  // with it once the report is whole.
  std::optional<agent::CliError> unreachable;

  // Raises exactly one of the three counters. The last branch takes the remaining alternative, a
  // delete that failed, so such an item counts as failed although its copy exists.
  void count_delete(const DeleteResult& removal) {
    if (std::holds_alternative<DeleteDone>(removal)) {
      ++items.succeeded;
    } else if (std::holds_alternative<DeleteSkipped>(removal)) {
      ++items.skipped;
    } else {
      ++items.failed;
    }
  }
  void count_failed_copy() { ++items.failed; }
  void count_skipped(std::uint64_t count) { items.skipped += count; }
};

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

// Moves one object or file: it notes the ETag of a remote source, copies, removes the source and
// prints. Each step returns on failure, so the source is touched only after a copy that succeeded
// and was not skipped.
CommandResult run_single_mv(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                    const infra::ZibClient& client, const cli::MvArgs& mv) {
  // Stays empty for a local source, and for a remote one whose HEAD answer has no etag header.
  std::optional<std::string> source_etag;
  if (is_remote_text(mv.source)) {
    auto uri = parse_zib_uri(mv.source, false);
    if (!uri) return Unexpected(std::move(uri).error());
    // Sent before the copy starts, so the delete is tied to the object as it was then. An object
    // overwritten during the copy has another ETag and is not deleted.
    auto head = domain::execute_object_request(client, registry_command("mv head-source-before-delete"), "HEAD",
                                               uri->bucket, *uri->key, {}, {}, std::nullopt);
    if (!head) return Unexpected(std::move(head).error());
    const platform::HttpHeaders headers = envelope_headers(*head);
    if (const auto found = headers.get("etag")) source_etag = *found;
  }
  if (auto refused = handler_common::reject_batch_only_options(current_display_command(args.run, kMvLabel),
                                                               batch_only_options_of(mv));
      !refused) {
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
                                                          mv.storage_class.has_value(), runtime.command_set);
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto item = item_settings(*options, *settings, false, mv.checkpoint_dir, args, show);
  // A local source is read through the file held open below its folder, so
  // that its removal can tell whether the name still leads to what was sent.
  const bool local_source = !is_remote_text(mv.source);
  if (local_source) item.source_root = fs::path(mv.source).parent_path().string();
  // The bar counts the source's bytes and moves as they go.
  const auto bar = new_transfer_progress_bar(args.run, show, std::string(kMvLabel), show ? single_transfer_size(client, mv.source) : 0,
                                             handler_common::stderr_progress_target(args.no_color));
  item.progress = bar;
  auto copied = transfer_result_of(transfer::execute_single_transfer(client, args, item, mv.source, *destination));
  // The bar is ended before the result is examined, so it is closed on the error paths as well.
  finish_transfer_progress(bar, copied.has_value());
  if (!copied) return Unexpected(std::move(copied).error());
  // A skipped copy is an error here, because reporting success would suggest that the source is
  // gone.
  if (copied->skipped) return Unexpected(skipped_copy(args.run));
  // A local source is matched by the identity of the file that was sent, a remote one by its ETag.
  // If the removal fails, the copy stays, so the data then exists in both places.
  auto deleted = local_source ? remove_local_source_beneath(fs::path(*item.source_root), mv.source, copied->sent_file)
                              : delete_remote_source(client, mv.source, source_etag);
  if (!deleted) return Unexpected(std::move(deleted).error());
  if (auto printed = output_single_transfer(args, kMvLabel, "copy-delete", mv.source, *destination, *copied,
                                            run_output_target(args.run));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return 0;
}

// What every recursive strategy shares.
struct RecursiveMv {
  // The first four members are references to the caller's objects, so a RecursiveMv must not
  // outlive the call that built it.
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

// What the delete of a moved item's source needs.
struct SourceToDelete {
  std::string source;
  std::optional<std::string> etag;
  // A local source: the file its upload read.
  std::optional<platform::FileIdentity> sent_file;
};

using handler_common::SentFiles;

// Records an identity only for a copy that succeeded and reported the file it read. A failed copy
// leaves no entry, so its source has no identity to be removed by.
void remember_sent_file(SentFiles& sent, const TransferItem& item, const TransferResult& result) {
  if (result && result->sent_file) sent.remember(item.source, *result->sent_file);
}

// Gathers what a later delete needs from the plan item, plus the identity that was noted when the
// copy finished.
SourceToDelete source_to_delete(const TransferItem& item, const SentFiles& sent) {
  return {item.source, item.etag, sent.of(item.source)};
}

// Copies the text and the ETag into strings of its own, so the value can be moved into a task
// without pointing into the sorted order.
SourceToDelete source_to_delete(const SourceDeleteOrder::Source& source, const SentFiles& sent) {
  return {std::string(source.text), source.etag ? std::optional<std::string>(*source.etag) : std::nullopt,
          sent.of(source.text)};
}

// A moved item's source; a local one only below the source folder and
// never through a link.
HandlerResult<void> delete_moved_source(const RecursiveMv& run, const SourceToDelete& moved) {
  if (!is_remote_text(moved.source)) {
    // A path that passes through a link is refused before any folder is opened. The removal then
    // opens the folders again beneath the root, which covers a change made between the two steps.
    if (!reached_through_real_folders(fs::path(run.mv.source), fs::path(moved.source))) {
      return Unexpected(refused_source_delete(moved.source));
    }
    return remove_local_source_beneath(fs::path(run.mv.source), moved.source, moved.sent_file);
  }
  return delete_remote_source(run.client, moved.source, moved.etag);
}

// A setting of 0 still allows one task, since a limit of 0 would let nothing run; 8 stays 8.
std::uint64_t batch_limit(const RecursiveMv& run) { return std::max<std::uint64_t>(1, run.settings.batch_concurrency); }

// Ends the planned move. The report is completed first, so it is whole even when the command then
// ends with the unreachable error and prints no summary.
CommandResult finish_mv(const RecursiveMv& run, BatchReport& report,
                                const std::optional<std::string>& manifest_path, const MoveCounts& moves) {
  if (auto finished = report.finish(run.report_path, kMvLabel, run.mv.report_failures_only, run.runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (moves.unreachable) return Unexpected(*moves.unreachable);
  if (auto printed = output_batch_summary(run.args, kMvLabel, run.mv.source, run.mv.destination, run.report_path,
                                          manifest_path, moves.items, run_output_target(run.args.run));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  // The exit code follows the steps in the report, while the summary above counts items. One
  // failed step is enough for 1.
  return report.failed() > 0 ? 1 : 0;
}

// Has the service rename the whole prefix with one PUT, so there are no copies or deletes here.
// The manifest is written first, and the report is opened for that single step before the request
// is sent.
CommandResult run_recursive_rename(const RecursiveMv& run, const SameBucketPrefixMove& move) {
  const TransferPlan plan = plan_recursive_rename(move);
  if (auto written = write_planned_transfer_manifest(run.manifest_path, kMvLabel, plan, run.runtime.command_set);
      !written) {
    return Unexpected(std::move(written).error());
  }
  auto report = BatchReport::create(1, run.report_path, kMvLabel, run.mv.report_failures_only, &plan,
                                    run.runtime.command_set);
  if (!report) return Unexpected(std::move(report).error());
  infra::QueryMap query;
  for (auto& [name, value] : recursive_rename_query(move)) query[name] = value;
  auto renamed = domain::execute_object_request(run.client, kRecursiveRenameLabel, "PUT", move.bucket,
                                                move.source_prefix, query, recursive_mkdir_headers(), std::nullopt);
  // Bundles what both endings need. Whether the request failed or succeeded, the report and the
  // output are completed by the matching finish function.
  const RenameEnding ending{run.args, run.runtime, run.mv, move, run.report_path, run.manifest_path,
                            run_output_target(run.args.run)};
  if (!renamed) return finish_recursive_rename_failure(ending, *report, renamed.error());
  return finish_recursive_rename_success(ending, *report, renamed->request_id());
}

// Deletes the sources `next` hands out, in that order, at most the batch
// limit at once; only a few dozen are held at any time.
using NextSource = std::function<bool(SourceToDelete&)>;
// Runs the deletes as parallel tasks and returns only when all have ended. Outcomes are recorded
// in the order they finish, which may differ from the order in which the sources were handed out.
void delete_sources(const RecursiveMv& run, const NextSource& next, BatchReport& report, MoveCounts& moves,
                    const handler_common::ProgressHandle& bar) {
  // Guards the report and the counts, which the tasks share. The delete itself runs outside the
  // lock; holding it there would make the deletes run one at a time.
  std::mutex mutex;
  handler_common::WindowedTaskGroup group(batch_limit(run));
  // The next source is fetched on the calling thread only, so the cursors and indexes captured by
  // the callers need no lock.
  for (SourceToDelete moved; next(moved);) {
    group.spawn([&, moved = std::move(moved)](const platform::CancellationToken&) {
      {
        const std::lock_guard lock(mutex);
        // Once the report can no longer be written, sources not yet started are kept and recorded
        // as skipped. Deletes already under way still finish and are counted.
        if (report.stream_error()) {
          record_delete_source_step(report, bar, moved.source, DeleteSkipped{}, agent::error_stream(run.args.run));
          moves.count_delete(DeleteSkipped{});
          return;
        }
      }
      const DeleteResult deleted = delete_result_of(delete_moved_source(run, moved));
      const std::lock_guard lock(mutex);
      record_delete_source_step(report, bar, moved.source, deleted, agent::error_stream(run.args.run));
      moves.count_delete(deleted);
    });
    // A moved-from optional still holds a value, so the variable is reset to keep the last item's
    // ETag or identity from lingering in it.
    moved = SourceToDelete{};
  }
  // The tasks hold references to the mutex, the report and the counts, so the function must not
  // return before they end. The walk over folder depths also relies on this wait.
  group.wait_all();
}

// The sources in plan order.
void delete_sources_in_plan_order(const RecursiveMv& run, const CompactTransferItems& items, const SentFiles& sent,
                                  BatchReport& report, MoveCounts& moves, const handler_common::ProgressHandle& bar) {
  // The cursor and the item are reused for every source. The lambda may capture them by reference
  // because delete_sources has finished when this function returns.
  auto cursor = items.cursor();
  TransferItem item;
  delete_sources(run, [&](SourceToDelete& moved) {
    if (!cursor.next(item)) return false;
    moved = source_to_delete(item, sent);
    return true;
  }, report, moves, bar);
}

// The sources of a hierarchical bucket: the objects first, then the folder
// markers one depth at a time, deepest first, so that a folder goes only
// after everything below it.
void delete_sources_children_first(const RecursiveMv& run, const CompactTransferItems& items, const SentFiles& sent,
                                   BatchReport& report, MoveCounts& moves, const handler_common::ProgressHandle& bar) {
  SourceDeleteOrder order;
  auto cursor = items.cursor();
  // The plan is read once to collect the source, key and ETag of each item, because deleting
  // children first needs an order that the plan does not have.
  for (TransferItem item; cursor.next(item);) order.add(item.source, item_uri_key(item), item.etag);
  // The sort brings markers of equal depth together, deepest first, and the rounds below depend on
  // that.
  order.sort();
  std::size_t next = 0;
  // The first round passes over the markers and deletes the remaining objects in parallel. It ends
  // completely before the first marker is tried.
  delete_sources(run, [&](SourceToDelete& moved) {
    while (next < order.size() && order.at(next).is_marker()) ++next;
    if (next == order.size()) return false;
    moved = source_to_delete(order.at(next++), sent);
    return true;
  }, report, moves, bar);
  // Starts again at the front, this time passing over the objects that the first round handled.
  std::size_t marker = 0;
  while (marker < order.size()) {
    while (marker < order.size() && !order.at(marker).is_marker()) ++marker;
    if (marker == order.size()) break;
    // Each round takes the markers of one depth. With a/b/c/, a/b/d/, a/b/ and a/ there are three
    // rounds: the first two markers together, then a/b/, then a/. A failed delete does not stop
    // the later rounds; the parent is still tried.
    const std::size_t depth = key_depth(order.at(marker).key);
    delete_sources(run, [&](SourceToDelete& moved) {
      while (marker < order.size() && !order.at(marker).is_marker()) ++marker;
      // Returns without advancing the index, so the first marker of another depth is kept for the
      // next round.
      if (marker == order.size() || key_depth(order.at(marker).key) != depth) return false;
      moved = source_to_delete(order.at(marker++), sent);
      return true;
    }, report, moves, bar);
  }
}

// The source prefix's own marker in a hierarchical bucket, unless an item
// moved it already.
std::optional<DirectoryMarker> pending_source_marker(const RecursiveMv& run, const CompactTransferItems& items) {
  // Without a marker for the source there is nothing to delete. Otherwise the whole plan is
  // searched for the same URI, since a second delete of one marker would add a step for an object
  // that is already gone.
  auto marker = destination_with_parent(run.mv.source);
  if (!marker) return std::nullopt;
  auto cursor = items.cursor();
  for (TransferItem item; cursor.next(item);) {
    if (item.source == marker->uri) return std::nullopt;
  }
  return marker;
}

// The same test for the streamed move, which has no stored plan and passes the markers it set
// aside.
std::optional<DirectoryMarker> pending_source_marker(const RecursiveMv& run, const std::vector<TransferItem>& items) {
  auto marker = destination_with_parent(run.mv.source);
  if (!marker) return std::nullopt;
  for (const auto& item : items) {
    if (item.source == marker->uri) return std::nullopt;
  }
  return marker;
}

// Deletes the marker of the source prefix itself, as the last remote delete of a move. When the
// caller does not allow it, or the report can no longer be written, nothing is sent and the step
// is recorded and counted as skipped.
void delete_source_marker(const RecursiveMv& run, const DirectoryMarker& marker, BatchReport& report,
                          MoveCounts& moves, bool allowed) {
  DeleteResult result = DeleteSkipped{};
  if (allowed && !report.stream_error()) {
    // No ETag is passed, because this marker was not among the items and none was read for it.
    auto deleted = delete_object_if_match(run.client, kDeleteSourceLabel, marker.bucket, marker.prefix, std::nullopt);
    result = deleted ? DeleteResult(DeleteDone{}) : DeleteResult(deleted.error());
  }
  record_delete_source_step(report, nullptr, marker.uri, result, agent::error_stream(run.args.run));
  moves.count_delete(result);
}

// A local source answers false without a request. A remote one costs one HEAD, and a failure of
// that probe is passed on instead of being taken as false.
HandlerResult<bool> source_is_hierarchical(const RecursiveMv& run) {
  if (!is_remote_text(run.mv.source)) return false;
  auto uri = parse_zib_uri(run.mv.source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  return detect_bucket_type(run.client, uri->bucket);
}

// Creates the bar of the delete phase. It is turned off when there is nothing to delete, so no bar
// of 0/0 appears.
handler_common::ProgressHandle new_delete_bar(const RecursiveMv& run, std::size_t count) {
  handler_common::ProgressOptions options;
  options.style.template_text =
      set_command(run.args.run, "mv delete-source [{bar:30.red/blue}] {pos}/{len} ({per_sec}, ETA {eta})");
  options.style.progress_chars = "=>-";
  options.length = count;
  return handler_common::start_progress(run.show && count > 0, std::move(options),
                                        handler_common::stderr_progress_target(run.args.no_color));
}

// The plan as it is numbered: a copy and its dependent delete per item,
// in a hierarchical bucket the source marker's delete unless an item moves
// it, then the skipped links.
HandlerResult<PlannedManifest> write_mv_plan(const RecursiveMv& run, const CompactSource& source,
                                             const std::optional<DirectoryMarker>& source_marker) {
  auto plan = PlannedManifest::open(run.manifest_path, kMvLabel, run.runtime.command_set);
  if (!plan) return Unexpected(std::move(plan).error());
  auto cursor = source.items.cursor();
  for (TransferItem item; cursor.next(item);) {
    auto copy = plan->add(to_transfer_manifest_item(item, "copy"));
    if (!copy) return Unexpected(std::move(copy).error());
    TransferManifestItem removal = delete_source_step(item);
    // Ties the delete to the action number of its copy: if the copy was added as action 7, its
    // delete carries 7 as the action it depends on.
    removal.depends_on_action_id = *copy;
    if (auto added = plan->add(std::move(removal)); !added) return Unexpected(std::move(added).error());
  }
  // This step depends on no single copy, since the marker belongs to the prefix as a whole. It
  // also has no destination.
  if (source_marker) {
    TransferManifestItem step;
    step.operation = "delete-source";
    step.relative_key = source_marker->prefix;
    step.source = source_marker->uri;
    if (auto added = plan->add(std::move(step)); !added) return Unexpected(std::move(added).error());
  }
  for (auto& step : skipped_link_steps(source.links)) {
    if (auto added = plan->add(std::move(step)); !added) return Unexpected(std::move(added).error());
  }
  if (auto finished = plan->finish(); !finished) return Unexpected(std::move(finished).error());
  return plan;
}

// Records a skipped delete for each item and for the marker, so that every delete in the plan has
// an outcome in the report even though none was sent.
void skip_source_deletes(BatchReport& report, const CompactTransferItems& items,
                         const std::optional<DirectoryMarker>& source_marker) {
  auto cursor = items.cursor();
  for (TransferItem item; cursor.next(item);) report.record_skipped("delete-source", item.source, std::nullopt);
  if (source_marker) report.record_skipped("delete-source", source_marker->uri, std::nullopt);
}

// Works in phases: it plans the source, writes the manifest, copies everything, and deletes only
// if no copy failed. The manifest is finished before the first copy starts, so a plan that cannot
// be written moves nothing.
CommandResult run_planned_mv(const RecursiveMv& run) {
  auto source = plan_compact_source(run.args, run.client, source_planning(kMvLabel, run.mv, run.settings, run.mv.force, true, run.mv.source, run.list_echo));
  if (!source) return Unexpected(std::move(source).error());
  const CompactTransferItems& items = source->items;
  auto hierarchical = source_is_hierarchical(run);
  if (!hierarchical) return Unexpected(std::move(hierarchical).error());
  // Settled before the plan is written, since the marker's delete is one of the planned steps.
  const auto source_marker = *hierarchical ? pending_source_marker(run, items) : std::nullopt;
  auto plan = write_mv_plan(run, *source, source_marker);
  if (!plan) return Unexpected(std::move(plan).error());
  auto report = BatchReport::create_for_plan(plan->item_count(), run.report_path, kMvLabel,
                                             run.mv.report_failures_only, plan->take_actions(), run.runtime.command_set);
  if (!report) return Unexpected(std::move(report).error());
  BatchProgress progress = new_batch_progress(run.runtime.command_set, kMvLabel, run.mv.source, run.mv.destination, run.report_path,
                                              run.manifest_path, items, run.settings, true, run.show);
  const PlannedBatch batch{run.args, run.client, run.item, run.settings, batch_limit(run)};
  // Filled while the copies finish and read by the delete phase, which needs the identity of each
  // local file that was sent.
  SentFiles sent;
  auto unreachable = run_compact_items(batch, items, [&](const TransferItem& item, const TransferResult& result) {
    remember_sent_file(sent, item, result);
    // The bar advances only for items that were really copied; failed and skipped ones are
    // recorded in the report without moving it.
    if (result && !result->skipped) advance_batch_bar(progress, item, run.settings, true);
    report->record_item_outcome(progress, "copy", item.source, item.destination, item.size,
                                result ? nullptr : &result.error(), result && result->skipped);
  });
  progress.finish_output_value();
  record_skipped_links(*report, source->links);
  MoveCounts moves;
  moves.unreachable = std::move(unreachable);
  moves.count_skipped(source->links.size());

  // One failed copy, or a report that can no longer be written, keeps all sources. Objects already
  // copied then exist in both places, and the next steps only account for that.
  if (report->failed() > 0 || report->stream_error()) {
    // Only copies can have failed so far; every other item stays unmoved.
    const std::uint64_t failed_copies = report->failed();
    moves.items.failed += failed_copies;
    // With 10 items, 2 failed copies and a source marker, 2 count as failed and 10 - 2 + 1 = 9 as
    // skipped.
    moves.count_skipped(items.size() - failed_copies + (source_marker ? 1 : 0));
    skip_source_deletes(*report, items, source_marker);
    return finish_mv(run, *report, run.manifest_path, moves);
  }
  const auto bar = new_delete_bar(run, items.size());
  if (!*hierarchical) {
    delete_sources_in_plan_order(run, items, sent, *report, moves, bar);
  } else {
    delete_sources_children_first(run, items, sent, *report, moves, bar);
    // Comes after all items, since the source prefix's marker lies above them. Copies cannot have
    // failed at this point, so it is allowed, and a report that cannot be written still holds it
    // back.
    if (source_marker) delete_source_marker(run, *source_marker, *report, moves, true);
  }
  // Deleting the files leaves their folders behind, so the empty ones are removed afterwards.
  // After a report error some sources were kept on purpose, and the folders are left alone.
  if (!is_remote_text(run.mv.source) && !report->stream_error()) {
    if (auto pruned = prune_empty_local_dirs(run.mv.source); !pruned) return Unexpected(std::move(pruned).error());
  }
  handler_common::progress_finish(bar);
  return finish_mv(run, *report, run.manifest_path, moves);
}

// --no-manifest: the source is listed or walked group by group (a listing
// page, a level, or a part of a local walk), each item copied as it is
// found and its source deleted right after its own copy; markers of a
// hierarchical bucket wait for the end. A listing that fails part-way
// leaves the items found before it moved.
CommandResult run_streamed_mv(const RecursiveMv& run) {
  // The total is 0 and the plan is null because nothing has been listed yet; the steps are counted
  // as they come.
  auto report = BatchReport::create(0, run.report_path, kMvLabel, run.mv.report_failures_only, nullptr,
                                    run.runtime.command_set);
  if (!report) return Unexpected(std::move(report).error());
  const auto spinner = new_items_spinner(run.args.run, run.show, std::string(kMvLabel),
                                         handler_common::stderr_progress_target(run.args.no_color));
  std::uint64_t steps = 0;
  MoveCounts moves;
  // Holds each folder marker of a hierarchical bucket with a flag that tells whether its copy
  // succeeded.
  std::vector<std::pair<TransferItem, bool>> deferred_markers;
  HandlerResult<bool> hierarchical = source_is_hierarchical(run);
  HandlerResult<void> listing;
  if (!hierarchical) {
    // The failed probe is kept as the outcome of the listing instead of being returned here, so
    // the spinner and the report are still finished below.
    listing = Unexpected(hierarchical.error());
  } else {
    const PlannedBatch batch{run.args, run.client, run.item, run.settings, batch_limit(run)};
    ItemFeed feed(batch, [&](const TransferItem& item, const TransferResult& result) {
      // An item stands for two steps, its copy and its delete, whatever their outcome. Three items
      // and one skipped link make 7 steps, and a source marker deleted at the end makes 8.
      steps += 2;
      const bool done = record_move_copy_outcome(*report, spinner, item, result, agent::error_stream(run.args.run));
      // A marker can go only after the objects below it, and more of those may still be listed.
      // Its delete is put off even though its copy is done.
      if (*hierarchical && is_marker_item(item)) {
        deferred_markers.emplace_back(item, done);
        return;
      }
      // A failed copy leaves the source alone. Its delete is recorded as skipped in the report,
      // while the summary counts the item once, as failed.
      if (!done) {
        record_delete_source_outcome(*report, spinner, item, DeleteSkipped{}, agent::error_stream(run.args.run));
        moves.count_failed_copy();
        return;
      }
      // Starts as skipped and is replaced only when a delete is attempted, so a report that can no
      // longer be written keeps the source.
      DeleteResult removal = DeleteSkipped{};
      if (!report->stream_error()) {
        removal = delete_result_of(
            delete_moved_source(run, {item.source, item.etag, result ? result->sent_file : std::nullopt}));
      }
      record_delete_source_outcome(*report, spinner, item, removal, agent::error_stream(run.args.run));
      moves.count_delete(removal);
    });
    const StreamedSource source{run.mv.source, run.mv.destination, run.mv.include_parent, run.mv.recursive_list_mode,
                                run.settings.list_concurrency};
    // Handles each group as it arrives: filter, account for the links, confirm the risk, then
    // start the copies. An error returned from here becomes the outcome of the listing, while
    // items of earlier groups may already be moved.
    listing = stream_source_groups(run.args.run, run.client, source, [&](SourceItems found) -> HandlerResult<void> {
      found = kept_by_filters(std::move(found), run.mv.include, run.mv.exclude);
      record_skipped_links(*report, found.links);
      steps += found.links.size();
      moves.count_skipped(found.links.size());
      if (auto guard = confirm_traversal_risk(run.args, kMvLabel, run.mv.force, true, run.mv.source, found.items);
          !guard) {
        return Unexpected(std::move(guard).error());
      }
      for (auto& item : found.items) {
        // When the feed takes no more items, the rest of this group is not started.
        if (!feed.start(std::move(item))) break;
      }
      return {};
    });
    // Must come before the markers are handled and before unreachable() is read, because copies
    // still running add to deferred_markers, the report and the counts.
    feed.finish();
    moves.unreachable = feed.unreachable();
  }
  if (hierarchical && *hierarchical) {
    // Children come before their parents, so a/b/ is tried before a/.
    sort_children_first(deferred_markers, [](const auto& entry) { return item_uri_key(entry.first); });
    // Markers go only if the listing reached its end and no step failed. Otherwise objects may
    // remain below them, and the folders are kept.
    bool allowed = listing.has_value() && report->failed() == 0 && !report->stream_error();
    std::vector<TransferItem> moved;
    for (const auto& [item, done] : deferred_markers) {
      // Every marker is noted here, also those not copied or not deleted, so the search for the
      // source marker below does not try one of them a second time.
      moved.push_back(item);
      if (!done) {
        record_delete_source_outcome(*report, spinner, item, DeleteSkipped{}, agent::error_stream(run.args.run));
        moves.count_failed_copy();
        continue;
      }
      if (!allowed || report->stream_error()) {
        record_delete_source_outcome(*report, spinner, item, DeleteSkipped{}, agent::error_stream(run.args.run));
        moves.count_delete(DeleteSkipped{});
        continue;
      }
      // Markers are deleted one at a time, which keeps each parent behind its children.
      const DeleteResult deleted = delete_result_of(delete_moved_source(run, {item.source, item.etag, std::nullopt}));
      // A marker that stays keeps its parents too: the flag turns off all later marker deletes,
      // and those are recorded as skipped.
      if (!std::holds_alternative<DeleteDone>(deleted)) allowed = false;
      record_delete_source_outcome(*report, spinner, item, deleted, agent::error_stream(run.args.run));
      moves.count_delete(deleted);
    }
    if (const auto marker = pending_source_marker(run, moved)) {
      ++steps;
      // The failures are read again because the marker deletes above may have added some since the
      // flag was set.
      delete_source_marker(run, *marker, *report, moves, allowed && listing.has_value() && report->failed() == 0);
    }
  }
  // Starts as a success, so a remote source or an incomplete listing passes the later check
  // without any pruning.
  HandlerResult<void> pruned;
  if (!is_remote_text(run.mv.source) && listing && !report->stream_error()) {
    pruned = prune_empty_local_dirs(run.mv.source);
  }
  finish_items_spinner(spinner, steps);
  // The report is completed before any kept error is returned. After that the unreachable endpoint
  // comes first, then the listing's error, then the pruning's, so only the first of several is
  // shown.
  if (auto finished = report->finish(run.report_path, kMvLabel, run.mv.report_failures_only, run.runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (moves.unreachable) return Unexpected(*moves.unreachable);
  if (!listing) return Unexpected(std::move(listing).error());
  if (!pruned) return Unexpected(std::move(pruned).error());
  if (auto printed = output_batch_summary(run.args, kMvLabel, run.mv.source, run.mv.destination, run.report_path,
                                          std::nullopt, moves.items, run_output_target(run.args.run));
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report->failed() > 0 ? 1 : 0;
}

// One rename request carries the whole prefix, so it cannot leave out filtered objects or give new
// metadata, class or ACL to single ones. Any such option rules it out, as does a local side.
bool rename_candidate(const cli::MvArgs& mv, const UploadOptions& options) {
  return !mv.include && !mv.exclude && !options.content_type && !options.storage_class && !options.acl &&
         options.meta.empty() && is_remote_text(mv.source) && is_remote_text(mv.destination);
}

// Checks buckets, paths, settings and overlap before choosing a strategy, so none of the three
// starts on arguments that would be refused. A rename is tried first, then --no-manifest decides
// between the streamed and the planned move.
CommandResult run_recursive_mv(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                       const infra::ZibClient& client, const cli::MvArgs& mv) {
  if (auto buckets = check_batch_buckets(mv.source, mv.destination); !buckets) {
    return Unexpected(std::move(buckets).error());
  }
  auto paths = resolve_batch_paths(runtime, mv, kMvLabel);
  if (!paths) return Unexpected(std::move(paths).error());
  auto settings = mv_settings(runtime, mv, paths->report);
  if (!settings) return Unexpected(std::move(settings).error());
  const bool show = progress_display_enabled(args, runtime.profile, mv.progress, mv.no_progress);
  const bool list_echo = handler_common::progress_visible(args, mv.list_echo, mv.no_list_echo);
  auto options = upload_options_of(mv);
  if (!options) return Unexpected(std::move(options).error());
  if (auto refused = reject_internal_upload_storage_class(kMvLabel, mv.source, mv.destination,
                                                          mv.storage_class.has_value(), runtime.command_set);
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  // A prefix moved onto or into itself would delete what it just wrote.
  if (is_remote_text(mv.source) && is_remote_text(mv.destination)) {
    if (auto overlap = check_prefix_overlap(mv.source, mv.destination, mv.include_parent, "mv"); !overlap) {
      return Unexpected(std::move(overlap).error());
    }
  }
  // The members are filled by position, so the order here must follow the declaration of
  // RecursiveMv. The item settings pass through contained_in with both ends of the move.
  const RecursiveMv run{args,      runtime,   client,
                        mv,        paths->report, paths->manifest,
                        *settings, contained_in(item_settings(*options, *settings, true, mv.checkpoint_dir, args, show), mv.source,
                                                mv.destination),
                        *options,  show,      list_echo};
  if (rename_candidate(mv, *options)) {
    auto move = plan_same_bucket_prefix_move(mv.source, mv.destination, mv.include_parent);
    // There are three outcomes: an error ends the move, an empty value means that no rename
    // applies, and a value holds the prefixes to rename.
    if (!move) return Unexpected(std::move(move).error());
    if (*move) {
      auto hns = detect_bucket_type(client, (*move)->bucket);
      if (!hns) return Unexpected(std::move(hns).error());
      // In a bucket that is not hierarchical the code falls through to copying and deleting. In a
      // hierarchical one the rename is used even with --no-manifest.
      if (*hns) return run_recursive_rename(run, **move);
    }
  }
  return mv.no_manifest ? run_streamed_mv(run) : run_planned_mv(run);
}

// Moves between two local paths without a client. A recursive move is handed over whole to
// run_local_move_batch; a single one copies the file and then removes the source by the identity
// the copy reported.
CommandResult run_local_mv(const agent::GlobalArgs& args, const ZibRuntime& runtime, const cli::MvArgs& mv) {
  if (mv.recursive) {
    auto paths = resolve_batch_paths(runtime, mv, kMvLabel);
    if (!paths) return Unexpected(std::move(paths).error());
    return run_local_move_batch(args, runtime, mv, paths->report, paths->manifest,
                                {run_output_target(args.run), std::nullopt});
  }
  if (auto refused = handler_common::reject_batch_only_options(current_display_command(args.run, kMvLabel),
                                                               batch_only_options_of(mv));
      !refused) {
    return Unexpected(std::move(refused).error());
  }
  auto settings = resolve_transfer_settings_for_mv(runtime, mv);
  if (!settings) return Unexpected(std::move(settings).error());
  auto destination = single_transfer_destination(mv.source, mv.destination);
  if (!destination) return Unexpected(std::move(destination).error());
  LocalCopyOptions options;
  options.overwrite = settings->overwrite_strategy;
  // The copy reads beneath the source's folder, and the removal opens that same folder, so both
  // steps start from one root.
  options.read_beneath = fs::path(mv.source).parent_path();
  auto copied = copy_local_file(args, mv.source, *destination, options, run_output_target(args.run));
  if (!copied) return Unexpected(std::move(copied).error());
  // A skipped copy ends with the conflict error before the removal, as in a move with a remote
  // side.
  if (copied->skipped) return Unexpected(skipped_copy(args.run));
  if (auto removed = remove_local_source_beneath(*options.read_beneath, mv.source, copied->sent_file); !removed) {
    return Unexpected(std::move(removed).error());
  }
  return 0;
}

}  // namespace

// Expects at least one remote side; moves between local paths are handled by run_without_client.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::MvArgs& mv) {
  return mv.recursive ? run_recursive_mv(args, runtime, client, mv) : run_single_mv(args, runtime, client, mv);
}

// An empty result means that the move has a remote side and needs a client, not that it failed. A
// failure of the local move comes back inside the optional.
std::optional<CommandResult> run_without_client(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                        const cli::MvArgs& mv) {
  if (!is_local_only_transfer(mv.source, mv.destination)) return std::nullopt;
  return run_local_mv(args, runtime, mv);
}

// Passes no resume advice, so an interrupted move does not suggest that it can be picked up again.
std::optional<InterruptibleTransfer> interruptible_transfer(const cli::MvArgs& mv, std::string_view label) {
  return remote_transfer(label, mv, handler_common::ResumeAdvice::None);
}

// Rated critical whether recursive or not, because a move removes its source. The force flag and
// the advice on confirming are passed on with the plan.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MvArgs& mv) {
  auto traits = transfer_traits("mv", mv, mv.recursive, run);
  if (!traits) return traits;
  traits->risk_level = agent::RiskLevel::Critical;
  traits->force = mv.force;
  traits->confirm_command = review_advice(mv.source);
  return traits;
}

}  // namespace zib::jovzib::handler
