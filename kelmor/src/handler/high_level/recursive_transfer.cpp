/*
 * Copies folder trees between local disk and drive, or between two places of one drive instance,
 * and writes the report and manifest of such a batch. A direction first lists its source, puts
 * what passes the filters on a compact plan and on the report's manifest, then loads the batch
 * checkpoint and builds a recorder on the report. The plan then goes through run_directory_items,
 * where a prepare step settles an item at once, ends the batch, or hands back a job to run
 * concurrently. Outcomes meet again in one callback that feeds the recorder and the bar. The
 * checkpoint must be cleared of undone items before a direction loads it.
 */
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"

#include <algorithm>
#include <functional>
#include <map>

#include "handler_common/home_path.hpp"
#include "handler_common/local_file_identity.hpp"
#include "handler_common/page_markers.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/batch/checkpoint_paths.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/batch/download_overwrite.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/file_download.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/listed_page_scope.hpp"
#include "kelmor/src/handler/high_level/remote_listing.hpp"
#include "kelmor/src/handler/high_level/remote_move.hpp"
#include "kelmor/src/handler/high_level/transfer_paths.hpp"
#include "kelmor/src/handler/high_level/transfer_reports.hpp"
#include "kelmor/src/handler/high_level/undone_batch_items.hpp"
#include "handler_common/sorted_file_walk.hpp"
#include "handler_common/batch_engine.hpp"
#include "platform/concurrency/bounded_task_group.hpp"
#include "platform/fs/contained_directory.hpp"
#include "platform/fs/held_source_file.hpp"
#include "platform/concurrency/shutdown_signal.hpp"

namespace zib::kelmor::handler {
namespace {

using handler_common::OverwriteStrategy;

// What one folder level holds over all its pages. The same child can stand in `prefixes` twice,
// once from a marker file and once from a folder entry; list_remote_tree drops the repeats.
struct LevelListing {
  std::vector<domain::FileInfo> files;
  std::vector<std::string> prefixes;  // ending with "/"
};

// Lists the direct children of `prefix`, page after page. A failure on a later page drops what the
// earlier pages gave, so the caller gets a whole level or an error, not a part of one.
HighLevelResult<LevelListing> list_one_level(const domain::KelmorClient& client, const std::string& instance,
                                             const std::string& space, const std::string& prefix) {
  LevelListing out;
  domain::ListFilesInput input = folder_level_request(instance, space, prefix);
  handler_common::PageMarkers followed("Kelmor ListFiles response");
  while (true) {
    auto page = domain::list_files(client, input);
    if (!page) return platform::Unexpected(map_client_error(page.error()));
    // The page is held against the request before its entries are used, so nothing from a refused
    // page reaches the tree.
    if (auto inside = check_listed_page(input, *page); !inside) return platform::Unexpected(std::move(inside).error());
    for (auto& file : page->files) {
      if (file.file_path == prefix) continue;  // the folder's own marker
      // A path that ends in "/" stands for a folder, so it goes on to be listed and is not
      // transferred. With prefix "a/", the entry "a/" is dropped, "a/b/" becomes a prefix and
      // "a/c.txt" stays a file.
      if (!file.file_path.empty() && file.file_path.back() == '/') {
        out.prefixes.push_back(file.file_path);
        continue;
      }
      out.files.push_back(std::move(file));
    }
    for (auto& folder : page->folders) {
      // The prefix itself must not come back as its own child, and an empty name would become a
      // prefix that leads nowhere below this one.
      if (folder.folder == prefix || folder.folder.empty()) continue;
      out.prefixes.push_back(ensure_trailing_slash(folder.folder));
    }
    if (!page->is_truncated || page->next_marker.empty()) break;
    // Each marker passes through `followed` before it is used for the next request; a marker it
    // refuses ends the listing with an error, where the loop could otherwise go round the same
    // pages.
    if (auto fresh = followed.follow(page->next_marker); !fresh) return platform::Unexpected(std::move(fresh).error());
    input.marker = page->next_marker;
  }
  return out;
}

// The text goes into report rows and manifest items, and also into the batch keys through
// format_transfer_identity. Another form of the path would give other keys, and the items of
// earlier checkpoints would no longer be found.
std::string local_display(const std::filesystem::path& path) { return path.string(); }

// The home expansion applies to a given folder and to the default alike. The legacy lookup and the
// per-file upload checkpoints both take their folder from here, so they stay together.
std::filesystem::path checkpoint_folder(const std::optional<std::string>& dir) {
  return handler_common::expand_home_path(std::filesystem::path(dir.value_or(std::string(kDefaultCheckpointDir))));
}

// The listing echo of a folder transfer, from the start of its listing
// until its plan is made.
ProgressHandle start_scan_echo(const DirectoryTransfer& transfer) {
  return scanning_spinner(transfer.display.list_echo, "jov-kelmor cp plan", transfer.source);
}

// Ends the listing echo with the planned count (the plan has put its
// manifest on the report) and loads the items an earlier run completed.
HighLevelResult<std::vector<std::string>> start_planned_batch(const DirectoryTransfer& transfer, std::uint64_t planned,
                                                           ProgressHandle& scan) {
  // The echo is ended before the checkpoint is read, so it is finished also when loading fails.
  finish_scan_progress(scan, planned, "file(s)");
  return load_directory_batch_checkpoint(transfer);
}

// One file of a recursive upload, as its plan keeps it until it starts.
struct PlannedUpload {
  std::filesystem::path local;
  std::string remote_path;
  std::uint64_t size = 0;
  // Together with `size` this is the file's version in the batch key. Both are taken during the
  // walk, so a file changed since an earlier run gets another key and is sent again.
  std::int64_t mtime_nanos = 0;
};

// Stores an upload as two texts and two numbers. Nothing in the record names its fields, so append
// and decode must keep the same order, and the two counts must match the arrays.
struct PlannedUploadCodec {
  static constexpr std::size_t kTexts = 2;
  static constexpr std::size_t kNumbers = 2;
  static void append(handler_common::CompactRecordLog& log, const PlannedUpload& item) {
    // Views into `item`, with no copy made here, so `item` has to live until log.append has taken
    // them. The path's native() is a narrow string on POSIX, and its bytes are kept as they are.
    const std::optional<std::string_view> texts[kTexts] = {item.local.native(), item.remote_path};
    // The signed time is stored by its bits: -1 goes in as 18446744073709551615, and the cast in
    // decode turns it back into -1.
    const std::uint64_t numbers[kNumbers] = {item.size, static_cast<std::uint64_t>(item.mtime_nanos)};
    log.append(texts, numbers);
  }
  static PlannedUpload decode(handler_common::CompactRecord& record) {
    // The texts are moved out of the record, so a record can be decoded once. An absent text comes
    // back as an empty one.
    return PlannedUpload{std::filesystem::path(std::move(record.texts[0]).value_or("")),
                         std::move(record.texts[1]).value_or(""), record.numbers[0],
                         static_cast<std::int64_t>(record.numbers[1])};
  }
};

// One drive file of a recursive download or remote copy, as its plan keeps
// it until it starts: of the listed entry only what the transfer reads, and
// its target (the path below the local root for a download, the
// destination path for a remote copy).
struct PlannedRemoteFile {
  domain::FileInfo entry;
  std::string target;
};

// Keeps five values of the listed entry and the target; the entry's other fields come back with
// their defaults. A prepare step that wants to read one more field of `entry` must first have it
// added to both append and decode, and to the counts.
struct PlannedRemoteFileCodec {
  static constexpr std::size_t kTexts = 3;
  static constexpr std::size_t kNumbers = 3;
  static void append(handler_common::CompactRecordLog& log, const PlannedRemoteFile& item) {
    const std::optional<std::string_view> texts[kTexts] = {item.entry.file_path, item.entry.etag, item.target};
    // Size and time keep their bits, so a negative size comes back negative. The transfers pass it
    // through non_negative_count before they count bytes or build a key.
    const std::uint64_t numbers[kNumbers] = {static_cast<std::uint64_t>(item.entry.size),
                                             static_cast<std::uint64_t>(item.entry.updated_at),
                                             item.entry.hash_crc64_ecma};
    log.append(texts, numbers);
  }
  static PlannedRemoteFile decode(handler_common::CompactRecord& record) {
    PlannedRemoteFile item;
    item.entry.file_path = std::move(record.texts[0]).value_or("");
    item.entry.etag = std::move(record.texts[1]).value_or("");
    item.target = std::move(record.texts[2]).value_or("");
    item.entry.size = static_cast<std::int64_t>(record.numbers[0]);
    item.entry.updated_at = static_cast<std::int64_t>(record.numbers[1]);
    item.entry.hash_crc64_ecma = record.numbers[2];
    return item;
  }
};

// The files of a local tree that pass the filters, planned as the walk
// meets them (their manifest items straight onto the report), and the
// links that pass them. A tree of any size is never held as paths.
struct UploadPlan {
  handler_common::CompactList<PlannedUpload, PlannedUploadCodec> files;
  // Kept apart from `files`, since links are not transferred: they get rows in the report, but no
  // place in the bar's totals.
  std::vector<LocalPlanItem> links;
};
// Plans while it walks, so that the manifest and the plan come out in the same order. With root
// "/data/photos", parent "photos" and destination path "backup", the file "/data/photos/a/x.jpg"
// gets the relative path "photos/a/x.jpg" and the remote path "backup/photos/a/x.jpg". Without a
// parent it would be "backup/a/x.jpg".
HighLevelResult<UploadPlan> plan_uploads(const std::filesystem::path& root, const std::optional<std::string>& parent,
                                         const DirectoryTransfer& transfer, const KelmorUri& destination,
                                         BatchReport& report) {
  UploadPlan plan;
  // Set before the first item, so a tree where no file passes the filters still has an empty
  // manifest and not an absent one.
  report.manifest.emplace();
  const std::string base = trim_trailing_slashes(destination.path);
  // The walk's callback can only say go on or stop, so an error met inside it is parked here.
  // `walked` tells of the walk's own failures; both have to be checked before the plan is used.
  HighLevelResult<void> planned;
  auto walked = handler_common::walk_sorted_files(
      root, [&](const std::filesystem::path& path, platform::LocalEntryKind kind) {
        // Worked out from the text of the two paths, without touching the disk, and written with
        // "/" on every platform, as the drive and the patterns expect.
        std::string relative = path.lexically_relative(root).generic_string();
        if (parent) relative = join_remote_path(*parent, relative);
        // The patterns see the path with the parent in front: with parent "photos" they are held
        // against "photos/a/x.jpg", not "a/x.jpg". Returning true leaves the entry out and lets
        // the walk go on.
        if (!passes_include_exclude(relative, transfer.include, transfer.exclude)) return true;
        if (platform::is_passed_over(kind)) {
          plan.links.push_back(LocalPlanItem{path, std::move(relative), kind});
          return true;
        }
        // A file whose size and time cannot be read stops the walk and fails the whole upload,
        // before anything is sent.
        auto identity = handler_common::local_file_identity(path);
        if (!identity) {
          planned = platform::Unexpected(identity.error());
          return false;
        }
        PlannedUpload item{path, join_remote_path(base, relative), identity->size, identity->mtime_nanos};
        extend_batch_manifest(report, {ManifestItem{"upload", local_display(path),
                                                    format_kelmor_path_uri(destination, item.remote_path), item.size,
                                                    std::nullopt, std::nullopt}});
        plan.files.push_back(item);
        return true;
      });
  if (!walked) return platform::Unexpected(agent::CliError::io(std::move(walked).error()));
  if (!planned) return platform::Unexpected(planned.error());
  return plan;
}

}  // namespace

// True means the destination stays as it is and the item is skipped; false means the transfer may
// write. Force answers without a request. Otherwise the destination is looked up, and a path that
// holds nothing is free to write.
HighLevelResult<bool> check_remote_overwrite(const domain::KelmorClient& client, const std::string& instance,
                                             const std::string& space, const std::string& path,
                                             const std::function<HighLevelResult<std::int64_t>()>& source_time_ms,
                                             OverwriteStrategy strategy) {
  if (strategy == OverwriteStrategy::Force) return false;
  auto head = domain::head_file(client, domain::HeadFileInput{instance, space, path});
  if (!head) {
    const auto* fep = head.error().fep_error();
    // Only a service answer with status 404 counts as nothing there. A connection failure or a
    // refused request goes back as an error, since taking it for a free path would overwrite a
    // file the strategy should keep.
    if (fep && fep->status_code && *fep->status_code == 404) return false;
    return platform::Unexpected(map_client_error(head.error()));
  }
  // Decided before the source is asked for its time, as an existing destination is enough here.
  if (strategy == OverwriteStrategy::NoClobber) return true;
  // Passed as a function so that the source's time is read only when the comparison needs it: an
  // upload then reads the local file's time at this moment, not the one from the walk.
  auto source_ms = source_time_ms();
  if (!source_ms) return platform::Unexpected(source_ms.error());
  // Both times are in milliseconds, and equal ones count as current. A destination at 5000 is kept
  // for a source at 5000 and overwritten for one at 5001. A time of 0 or below says nothing about
  // age, so the transfer goes ahead.
  return head->updated_at > 0 && head->updated_at >= *source_ms;
}

// Goes down the tree level by level: the folders of one level are listed concurrently, and the
// next level starts when all of them are in. From prefix "a/" the first round lists "a/", the
// second its children such as "a/b/" and "a/c/". The prefix itself is not among the returned
// folders.
HighLevelResult<RemoteTree> list_remote_tree(const domain::KelmorClient& client, const std::string& instance,
                                             const std::string& space, const std::string& prefix,
                                             std::uint64_t list_concurrency) {
  std::vector<domain::FileInfo> files;
  std::vector<std::string> folders;
  std::vector<std::string> level{prefix};
  // Starts with the prefix, so a listing that names it again cannot start over. Later it keeps a
  // folder that was reported twice from being listed twice.
  std::set<std::string> seen{prefix};
  while (!level.empty()) {
    std::vector<std::optional<HighLevelResult<LevelListing>>> results;
    {
      platform::BoundedTaskGroup<HighLevelResult<LevelListing>> group(list_concurrency);
      for (const auto& folder : level) {
        // `folder` is copied into its task; the client and the other arguments are captured by
        // reference and are used until wait_all has gathered the results.
        group.spawn([&, folder](const platform::CancellationToken&) {
          return list_one_level(client, instance, space, folder);
        });
      }
      results = group.wait_all();
    }
    std::vector<std::string> next;
    for (auto& result : results) {
      // One folder that fails ends the listing with its error. In a partial tree the caller would
      // take that folder for an empty one.
      if (!*result) return platform::Unexpected(result->error());
      for (auto& file : (*result)->files) files.push_back(std::move(file));
      for (auto& child : (*result)->prefixes) {
        if (!seen.insert(child).second) continue;
        // The two lists need different forms: the result holds "a/b", while the next round needs
        // "a/b/", because list_one_level compares entries with the prefix as text.
        folders.push_back(trim_trailing_slashes(child));
        next.push_back(child);
      }
    }
    level = std::move(next);
  }
  // By path, each once: the first listed of a path stays.
  const auto by_path = [](const domain::FileInfo& a, const domain::FileInfo& b) { return a.file_path < b.file_path; };
  // The sort puts equal paths side by side, which std::unique needs, and it has to be stable: with
  // a plain sort either copy of a path could come first and be the one that stays.
  std::stable_sort(files.begin(), files.end(), by_path);
  files.erase(std::unique(files.begin(), files.end(),
                          [](const auto& a, const auto& b) { return a.file_path == b.file_path; }),
              files.end());
  RemoteTree tree;
  tree.files = std::move(files);
  // A parent comes before what lies below it, but a subtree is not always in one piece: "a-x"
  // sorts between "a" and "a/b", since "-" comes before "/".
  std::sort(folders.begin(), folders.end());
  tree.folders = std::move(folders);
  return tree;
}

// Fills the transfer from the command's options. The stream behind `warnings` is kept as a pointer
// and must outlive the transfer. The checkpoint switch, bandwidth limit, sent files and list echo
// are not set here and stay at their defaults.
DirectoryTransfer command_directory_transfer(const cli::TransferOptions& options, std::string_view command_word,
                                             const handler_common::TransferSettings& settings, bool progress,
                                             bool no_color, std::ostream& warnings) {
  DirectoryTransfer transfer;
  transfer.warnings = &warnings;
  transfer.source = options.source;
  transfer.destination = options.destination;
  transfer.include = options.include;
  transfer.exclude = options.exclude;
  transfer.include_parent = options.include_parent;
  transfer.checkpoint_dir = options.checkpoint_dir;
  // Two forms of the same word: for "cp" this is "jov-kelmor cp", used for the report and the
  // bar's label, while command_word stays "cp" and goes into the legacy checkpoint's path.
  transfer.command = "jov-kelmor " + std::string(command_word);
  transfer.command_word = std::string(command_word);
  transfer.settings = settings;
  transfer.display.progress = progress;
  transfer.display.target = handler_common::stderr_progress_target(no_color);
  return transfer;
}

// Gives nothing when checkpoints are off. Loading and recording both ask here, so they agree on
// the path. The filters take part in it as well as both endpoints.
std::optional<std::filesystem::path> directory_batch_checkpoint(const DirectoryTransfer& transfer) {
  if (!transfer.checkpoint) return std::nullopt;
  return transfer_checkpoint_path(transfer.checkpoint_dir, transfer.source, transfer.destination, transfer.include,
                                  transfer.exclude, true);
}

// A checkpoint under the legacy path is adopted before the load; the other way round, a first run
// with the present path would find nothing and transfer finished items again. With checkpoints off
// no legacy path is looked at.
HighLevelResult<std::vector<std::string>> load_directory_batch_checkpoint(const DirectoryTransfer& transfer) {
  const auto path = directory_batch_checkpoint(transfer);
  if (path) {
    const std::filesystem::path legacy = legacy_batch_checkpoint_path(
        checkpoint_folder(transfer.checkpoint_dir), transfer.command_word, checkpoint_endpoint_text(transfer.source),
        checkpoint_endpoint_text(transfer.destination), transfer.include, transfer.exclude);
    if (auto adopted = adopt_legacy_batch_checkpoint(*path, legacy); !adopted) {
      return platform::Unexpected(adopted.error());
    }
  }
  return load_batch_checkpoint(path);
}

namespace {

// The bar of a folder upload: bytes sent of the planned total, and files
// done of the planned ones.
handler_common::ProgressHandle start_upload_bar(const TransferDisplay& display, std::string_view label,
                                                std::uint64_t total_bytes, std::uint64_t files) {
  return start_display_bar(display, total_bytes > 0, upload_bar_options(label, total_bytes, files));
}

// One settled item of a folder transfer: its report row (a skip when
// `skipped`), its bytes (the bar advances by them) and, of a sent upload,
// the file it read.
struct DirectoryItemOutcome {
  BatchItemOutcome row;
  bool skipped = false;
  // The planned size, whatever became of the item. Failed and skipped items count in full too, so
  // the bar reaches its total when all items have settled.
  std::uint64_t weight = 0;
  std::optional<platform::FileIdentity> sent_file = std::nullopt;
};
using DirectoryStep = handler_common::BatchStep<DirectoryItemOutcome, agent::CliError>;

// Has no key and no error: the recorder's skip takes just the three texts, so the empty key is not
// used.
DirectoryItemOutcome skipped_item(std::string source, std::string destination, std::string operation,
                                  std::uint64_t weight) {
  return DirectoryItemOutcome{BatchItemOutcome{std::move(source), std::move(destination), std::move(operation), "", {}},
                              true, weight};
}

// The failed row of an item that was not attempted because the endpoint
// could not be reached.
std::function<DirectoryItemOutcome(const agent::CliError&)> not_attempted(std::string source, std::string destination,
                                                                          std::string operation, std::string key,
                                                                          std::uint64_t weight) {
  // Captures copies, as the engine may call this when the prepare step that made the texts has
  // long returned. The row keeps the item's own key and weight, so it counts like one that was
  // tried and failed.
  return [=](const agent::CliError& reason) {
    return DirectoryItemOutcome{BatchItemOutcome{source, destination, operation, key, platform::Unexpected(reason)},
                                false, weight};
  };
}

// Runs the planned items of a folder transfer on the batch engine: each
// settled item goes to the recorder and advances the bar through `advance`.
// Once the endpoint was found unreachable the items not yet started fail
// at once, and the report keeps the reason for the command. A checkpoint
// that could not be written ends the batch: no item starts after it.
template <typename Plan, typename Prepare>
HighLevelResult<void> run_directory_items(const DirectoryTransfer& transfer, const Plan& plan, BatchRecorder& recorder,
                                          BatchReport& report, const std::function<void(std::uint64_t)>& advance,
                                          Prepare&& prepare) {
  // The callback takes no lock, though it changes the recorder, the bar and plain counters of the
  // callers. It relies on the engine to settle items one at a time.
  handler_common::BatchRun<DirectoryItemOutcome> run(
      transfer.settings.batch_concurrency, [&](DirectoryItemOutcome done) {
        // Has to come before the row is handed on, because the branches below move `source` out of
        // it.
        if (done.sent_file && transfer.sent_files) transfer.sent_files->remember(done.row.source, *done.sent_file);
        if (done.skipped) {
          recorder.skip(std::move(done.row.source), std::move(done.row.destination), std::move(done.row.operation));
        } else {
          recorder.record(std::move(done.row));
        }
        advance(done.weight);
      });
  // Shows the engine the error of a failed item, or null for one that did not fail. The pointer
  // leads into `done` and is good only as long as that outcome is.
  run.watch_endpoint([](const DirectoryItemOutcome& done) {
    return done.row.result ? nullptr : &done.row.result.error();
  });
  auto ran = handler_common::run_batch<DirectoryItemOutcome, agent::CliError>(run, plan, [&](const auto& item) {
    // Asked again before every item, so a checkpoint that fails midway stops the batch at the next
    // one. `fatal` ends the batch, `settled` gives an outcome without a job, and `run` gives a job
    // together with the row to use if the endpoint becomes unreachable first.
    if (auto failed = recorder.checkpoint_failure()) return DirectoryStep::fatal(std::move(*failed));
    return prepare(item);
  });
  report.unreachable = run.unreachable();
  return ran;
}

// The end of a folder transfer: a fatal error leaves the batch checkpoint
// as it is saved (a rerun resumes), else the recorder finishes it.
HighLevelResult<BatchReport> finish_directory_batch(HighLevelResult<void> ran, BatchRecorder& recorder,
                                                    BatchReport& report) {
  if (!ran) return platform::Unexpected(std::move(ran).error());
  // The recorder was built on this same report, so it has to finish before the report is moved
  // out.
  if (auto finished = recorder.finish(); !finished) return platform::Unexpected(finished.error());
  return std::move(report);
}

}  // namespace

// Uploads what a local tree holds. Address, source folder and parent name are checked first, so
// wrong arguments fail before the walk. Afterwards a problem with a single file becomes a failed
// row and the other files go on.
HighLevelResult<BatchReport> recursive_upload(const domain::KelmorClient& client, const DirectoryTransfer& transfer) {
  auto destination = parse_kelmor_uri(transfer.destination, false);
  if (!destination) return platform::Unexpected(destination.error());
  const std::filesystem::path root = handler_common::expand_home_path(transfer.source);
  std::error_code ec;
  // With `ec` given, a path that does not exist or cannot be read yields false and no exception,
  // so it ends in the same validation error as a plain file.
  if (!std::filesystem::is_directory(root, ec)) {
    return platform::Unexpected(
        agent::CliError::validation("recursive upload source must be a directory: " + transfer.source));
  }
  // Two layers: the result can be an error, and the name inside it can be absent when no parent is
  // wanted. That is why `*parent`, itself an optional, is passed on.
  auto parent = include_parent_name(transfer.source, transfer.include_parent);
  if (!parent) return platform::Unexpected(parent.error());
  ProgressHandle scan = start_scan_echo(transfer);
  BatchReport report = new_batch_report(transfer.command, transfer.warnings);
  auto listed = plan_uploads(root, *parent, transfer, *destination, report);
  if (!listed) return platform::Unexpected(listed.error());
  // A limit that cannot be built ends the upload here, before the checkpoint is loaded or a file
  // is sent.
  auto limiter = build_bandwidth_limiter(transfer.bandwidth_limit);
  if (!limiter) return platform::Unexpected(limiter.error());
  const auto& plan = listed->files;

  auto completed = start_planned_batch(transfer, plan.size(), scan);
  if (!completed) return platform::Unexpected(completed.error());
  record_skipped_links(report, listed->links);
  BatchRecorder recorder(report, directory_batch_checkpoint(transfer), std::move(*completed));
  std::uint64_t total_bytes = 0;
  for (const auto& item : plan) total_bytes += item.size;
  TransferBarHolder progress{start_upload_bar(transfer.display, transfer.command + " upload", total_bytes, plan.size())};
  // Each settled item (sent, skipped or failed) counts its bytes and one file.
  std::uint64_t files_done = 0;
  // The planned count is copied once, and the done count goes up before it is shown: with 3 files
  // the first settled item shows 1 and the last shows 3.
  const auto advance = [&, files = plan.size()](std::uint64_t bytes) {
    handler_common::progress_inc(progress.bar, bytes);
    upload_bar_files_done(progress.bar, ++files_done, files);
  };
  const std::optional<std::string> checkpoint_dir =
      transfer.checkpoint ? std::optional<std::string>(checkpoint_folder(transfer.checkpoint_dir).string())
                          : std::nullopt;
  auto ran = run_directory_items(transfer, plan, recorder, report, advance, [&](const PlannedUpload& item) {
    std::string source_text = local_display(item.local);
    std::string destination_text = format_kelmor_path_uri(*destination, item.remote_path);
    // Joins what is sent where with the version of the source. The same file with a new size or
    // modification time has another key, so the checkpoint does not hold it back.
    std::string key = batch_item_key(format_transfer_identity("upload", source_text, destination_text),
                                     local_source_version(item.size, item.mtime_nanos));
    // Needs no request and comes before the overwrite check, so a finished item is skipped under
    // Force as well.
    if (recorder.already_done(key)) {
      return DirectoryStep::settled(skipped_item(std::move(source_text), std::move(destination_text), "upload", item.size));
    }
    // The job runs after this step has returned, so the item and its texts are copied into it. The
    // client, destination, root and limiter are references, good because they live in
    // recursive_upload until the batch has ended.
    return DirectoryStep::run([&, item, source_text, destination_text, key] {
      // Done inside the job, so these lookups run concurrently, and one that fails costs a failed
      // row and not the batch.
      auto current = check_remote_overwrite(
          client, destination->instance, destination->space, item.remote_path,
          [&] { return handler_common::file_mtime_millis(item.local); }, transfer.settings.overwrite_strategy);
      if (current && *current) return skipped_item(source_text, destination_text, "upload", item.size);
      DirectoryItemOutcome done{BatchItemOutcome{source_text, destination_text, "upload", key, {}}, false, item.size};
      if (!current) {
        done.row.result = platform::Unexpected(current.error());
      } else if (auto held = platform::HeldSourceFile::open_beneath(root, item.local); !held) {
        // Read through its folder below the root, never through a link
        // that took the place of a folder or of the file since the walk.
        done.row.result = platform::Unexpected(agent::CliError::io(std::move(held).error()));
      } else {
        // `held` stays open to the end of this branch, and the options only point to it, so the
        // upload has to be over before the branch is left.
        UploadOptions options{transfer.settings, transfer.checkpoint,
                              cp_batch_checkpoint_path(transfer.checkpoint, checkpoint_dir, item.local,
                                                       destination->instance, destination->space, item.remote_path),
                              *limiter, nullptr, &*held};
        auto uploaded = kelmor_upload_file_with_crc64(
            client, item.local, RemoteFileTarget{destination->instance, destination->space, item.remote_path},
            options);
        if (uploaded) {
          // Taken from the open file that was read, not looked up by path again, so it is the
          // identity of what was sent even if another file has taken its place.
          done.sent_file = held->identity();
        } else {
          done.row.result = platform::Unexpected(uploaded.error());
        }
      }
      return done;
    }, not_attempted(source_text, destination_text, "upload", key, item.size));
  });
  return finish_directory_batch(std::move(ran), recorder, report);
}

// Downloads what lies below a drive folder. The decision to skip falls in the prepare step, and
// only the fetch itself runs as a job. The target in the plan is relative to the local root, and
// the full path is built when the item's turn comes.
HighLevelResult<BatchReport> recursive_download(const domain::KelmorClient& client,
                                                const DirectoryTransfer& transfer) {
  auto source = parse_kelmor_uri(transfer.source, false);
  if (!source) return platform::Unexpected(source.error());
  auto parent = include_parent_name(transfer.source, transfer.include_parent);
  if (!parent) return platform::Unexpected(parent.error());
  // The slash keeps "photos" from matching "photos-old/x.jpg" as well. An empty path stays empty
  // and means the whole space.
  const std::string prefix = source->path.empty() ? std::string() : ensure_trailing_slash(source->path);
  ProgressHandle scan = start_scan_echo(transfer);
  auto tree = list_remote_files(client, source->instance, source->space, prefix, transfer.settings.list_concurrency);
  if (!tree) return platform::Unexpected(tree.error());
  const std::filesystem::path root = handler_common::expand_home_path(transfer.destination);

  // The compact listing becomes a compact plan (the manifest items straight
  // onto the report) entry by entry, and goes.
  BatchReport report = new_batch_report(transfer.command, transfer.warnings);
  report.manifest.emplace();
  handler_common::CompactList<PlannedRemoteFile, PlannedRemoteFileCodec> plan;
  for (std::size_t index = 0; index < tree->file_count(); ++index) {
    const domain::FileInfo entry = tree->file(index);
    // With prefix "a/", the entry "a/b/x.txt" becomes "b/x.txt"; with parent "a" it is "a/b/x.txt"
    // again. The filters and the local target both use this form.
    std::string relative = strip_path_prefix(entry.file_path, prefix);
    if (*parent) relative = join_remote_path(**parent, relative);
    if (!passes_include_exclude(relative, transfer.include, transfer.exclude)) continue;
    // The joined path here is for the manifest. The path written to comes from
    // join_remote_relative_path in the prepare step, which can refuse the target.
    extend_batch_manifest(report, {file_manifest_item("download", format_kelmor_path_uri(*source, entry.file_path),
                                                      (root / relative).string(), entry)});
    plan.push_back(PlannedRemoteFile{entry, std::move(relative)});
  }
  *tree = ListedRemoteTree{};

  auto completed = start_planned_batch(transfer, plan.size(), scan);
  if (!completed) return platform::Unexpected(completed.error());
  BatchRecorder recorder(report, directory_batch_checkpoint(transfer), std::move(*completed));
  std::uint64_t total_bytes = 0;
  for (const auto& item : plan) total_bytes += non_negative_count(item.entry.size);
  TransferBarHolder progress{start_files_bar(transfer.display, transfer.command + " download", plan.size(), total_bytes,
                                             transfer.settings.progress_granularity)};
  const auto advance = [&](std::uint64_t bytes) {
    advance_files_bar(progress.bar, transfer.settings.progress_granularity, bytes);
  };
  // Each destination folder is read once for leftovers of killed runs.
  handler_common::CompanionFolders companions(kCompanionNaming);
  auto ran = run_directory_items(transfer, plan, recorder, report, advance, [&](const PlannedRemoteFile& item) {
    std::string source_text = format_kelmor_path_uri(*source, item.entry.file_path);
    const std::uint64_t size = non_negative_count(item.entry.size);
    const std::uint64_t weight = size;
    auto local = join_remote_relative_path(root, item.target);
    // Without a local path there is no destination to show and no key to build, so the failed row
    // carries neither. The other items go on.
    if (!local) {
      return DirectoryStep::settled(DirectoryItemOutcome{
          BatchItemOutcome{std::move(source_text), std::nullopt, "download", "", platform::Unexpected(local.error())},
          false, weight});
    }
    std::string destination_text = local_display(*local);
    // The remote version is size and etag, so a drive file replaced since the last run has another
    // key and is fetched again.
    std::string key = batch_item_key(format_transfer_identity("download", source_text, destination_text),
                                     remote_source_version(size, item.entry.etag));
    auto current = local_file_is_current(*local, item.entry.updated_at, transfer.settings.overwrite_strategy);
    // A local check that fails ends the whole batch, unlike an upload's remote check, which fails
    // just its own item.
    if (!current) return DirectoryStep::fatal(current.error());
    if (*current || recorder.already_done(key)) {
      return DirectoryStep::settled(skipped_item(std::move(source_text), std::move(destination_text), "download", weight));
    }
    // Made below the destination without following a link: a link planted
    // there makes this item fail, any other failure ends the batch.
    auto folder = platform::ensure_directory_beneath(root, local->parent_path());
    if (!folder) {
      auto error = agent::CliError::io(std::move(folder).error());
      // io_error() can be dereferenced without a check, since the error was made by CliError::io
      // just above.
      if (error.io_error()->kind != platform::IoErrorKind::InvalidInput) return DirectoryStep::fatal(std::move(error));
      return DirectoryStep::settled(DirectoryItemOutcome{
          BatchItemOutcome{std::move(source_text), std::move(destination_text), "download", std::move(key),
                           platform::Unexpected(std::move(error))},
          false, weight});
    }
    // Carries the size, etag and checksum from the listing, so the download works from the version
    // that was planned.
    RemoteFileVersion version{source->instance, source->space, item.entry.file_path, item.entry.etag, size,
                              item.entry.hash_crc64_ecma};
    // `local` and `folder` belong to this step and are gone when the job runs, so the path is
    // copied and the opened folder moved into the job. `companions` is shared by all jobs and
    // stays a reference.
    return DirectoryStep::run([&, version, path = *local, folder = std::move(*folder), source_text, destination_text,
                               key, weight] {
      auto fetched = kelmor_download_file(client, version, path, transfer.settings, transfer.checkpoint,
                                          transfer.bandwidth_limit, nullptr, &companions, folder);
      return DirectoryItemOutcome{BatchItemOutcome{source_text, destination_text, "download", key,
                                                   fetched ? HighLevelResult<void>() : platform::Unexpected(fetched.error())},
                                  false, weight};
    }, not_attempted(source_text, destination_text, "download", key, weight));
  });
  return finish_directory_batch(std::move(ran), recorder, report);
}

// Copies within the drive, planned like a download, but the plan's target is the full destination
// path. The overwrite check runs in the prepare step and the copy in a job.
HighLevelResult<BatchReport> recursive_remote_copy(const domain::KelmorClient& client,
                                                   const DirectoryTransfer& transfer) {
  auto source = parse_kelmor_uri(transfer.source, false);
  if (!source) return platform::Unexpected(source.error());
  auto destination = parse_kelmor_uri(transfer.destination, false);
  if (!destination) return platform::Unexpected(destination.error());
  // RemoteCopyRequest names one instance, and the destination adds only a space and a path, so it
  // cannot express a copy between two instances.
  if (source->instance != destination->instance) {
    return platform::Unexpected(agent::CliError::validation(
        "jov-kelmor recursive remote copy requires source and destination in the same instance"));
  }
  auto parent = include_parent_name(transfer.source, transfer.include_parent);
  if (!parent) return platform::Unexpected(parent.error());
  const std::string prefix = source->path.empty() ? std::string() : ensure_trailing_slash(source->path);
  ProgressHandle scan = start_scan_echo(transfer);
  auto tree = list_remote_files(client, source->instance, source->space, prefix, transfer.settings.list_concurrency);
  if (!tree) return platform::Unexpected(tree.error());

  // As for a download: a compact plan, the manifest straight onto the report.
  BatchReport report = new_batch_report(transfer.command, transfer.warnings);
  report.manifest.emplace();
  handler_common::CompactList<PlannedRemoteFile, PlannedRemoteFileCodec> plan;
  // Trimmed so that joining gives one slash: "backup/" and "b/x.txt" become "backup/b/x.txt".
  const std::string base = trim_trailing_slashes(destination->path);
  for (std::size_t index = 0; index < tree->file_count(); ++index) {
    const domain::FileInfo entry = tree->file(index);
    std::string relative = strip_path_prefix(entry.file_path, prefix);
    if (*parent) relative = join_remote_path(**parent, relative);
    if (!passes_include_exclude(relative, transfer.include, transfer.exclude)) continue;
    std::string path = join_remote_path(base, relative);
    extend_batch_manifest(report, {file_manifest_item("remote-copy", format_kelmor_path_uri(*source, entry.file_path),
                                                      format_kelmor_path_uri(*destination, path), entry)});
    plan.push_back(PlannedRemoteFile{entry, std::move(path)});
  }
  *tree = ListedRemoteTree{};

  auto completed = start_planned_batch(transfer, plan.size(), scan);
  if (!completed) return platform::Unexpected(completed.error());
  BatchRecorder recorder(report, directory_batch_checkpoint(transfer), std::move(*completed));
  std::uint64_t total_bytes = 0;
  for (const auto& item : plan) total_bytes += non_negative_count(item.entry.size);
  TransferBarHolder progress{start_files_bar(transfer.display, transfer.command + " remote-copy", plan.size(),
                                             total_bytes, transfer.settings.progress_granularity)};
  const auto advance = [&](std::uint64_t bytes) {
    advance_files_bar(progress.bar, transfer.settings.progress_granularity, bytes);
  };
  // Kept from one prepare call to the next, since the check that sets it runs there and not in a
  // job. It has no lock and relies on items being prepared one after another.
  std::optional<agent::CliError> unreached;
  auto ran = run_directory_items(transfer, plan, recorder, report, advance, [&](const PlannedRemoteFile& item) {
    std::string source_text = format_kelmor_path_uri(*source, item.entry.file_path);
    const std::uint64_t weight = non_negative_count(item.entry.size);
    std::string destination_text = format_kelmor_path_uri(*destination, item.target);
    std::string key = batch_item_key(format_transfer_identity("remote-copy", source_text, destination_text),
                                     remote_source_version(non_negative_count(item.entry.size), item.entry.etag));
    const std::int64_t source_time = item.entry.updated_at;
    // Once a check found the endpoint unreachable, the later items are
    // neither checked nor copied: each fails at once with the reason.
    if (unreached) {
      // not_attempted gives back a function, which is called here at once with the stored reason.
      return DirectoryStep::settled(not_attempted(std::move(source_text), std::move(destination_text), "remote-copy",
                                                  std::move(key), weight)(*unreached));
    }
    // Comes before the checkpoint lookup, so unless the strategy is Force even an item already
    // done costs a request. The source's time is the one from the listing and needs no further
    // lookup.
    auto current = check_remote_overwrite(
        client, destination->instance, destination->space, item.target,
        [source_time]() -> HighLevelResult<std::int64_t> { return source_time; }, transfer.settings.overwrite_strategy);
    // The item that meets the unreachable endpoint keeps the error it got; those after it get the
    // reason made from it. The batch runs on, so every planned item still has its row.
    if (!current && handler_common::shows_endpoint_unreachable(current.error())) {
      unreached = handler_common::unreachable_endpoint_error(current.error());
      return DirectoryStep::settled(DirectoryItemOutcome{
          BatchItemOutcome{std::move(source_text), std::move(destination_text), "remote-copy", std::move(key),
                           platform::Unexpected(current.error())},
          false, weight});
    }
    // Other failures of the check, such as a refused request, end the batch, and the checkpoint
    // stays for a rerun.
    if (!current) return DirectoryStep::fatal(current.error());
    if (*current || recorder.already_done(key)) {
      return DirectoryStep::settled(
          skipped_item(std::move(source_text), std::move(destination_text), "remote-copy", weight));
    }
    // Takes the listed etag along, the same one that is part of the key. The job holds its own
    // copy of the request, because the plan's item does not outlast this step.
    RemoteCopyRequest request{source->instance, source->space, item.entry.file_path, destination->space, item.target,
                              item.entry.etag};
    return DirectoryStep::run([&, request, source_text, destination_text, key, weight] {
      auto copied = copy_remote_file(client, request, false);
      return DirectoryItemOutcome{BatchItemOutcome{source_text, destination_text, "remote-copy", key,
                                                   copied ? HighLevelResult<void>() : platform::Unexpected(copied.error())},
                                  false, weight};
    }, not_attempted(source_text, destination_text, "remote-copy", key, weight));
  });
  return finish_directory_batch(std::move(ran), recorder, report);
}

// Chooses the direction by which sides are drive addresses; two local sides are refused. The
// returned report still has its manifest, which write_batch_outputs needs.
HighLevelResult<BatchReport> run_directory_transfer(const domain::KelmorClient& client,
                                                    const DirectoryTransfer& transfer) {
  auto remote = [](std::string_view text) { return text.size() >= 9 && text.substr(0, 9) == kKelmorScheme; };
  const bool from = remote(transfer.source), to = remote(transfer.destination);
  if (!from && !to) {
    return platform::Unexpected(agent::CliError::validation(
        "jov-kelmor cp --recursive requires one side to be kelmor://instance/space/path"));
  }
  // A checkpoint never outranks the destination: what is no longer there
  // is transferred again.
  if (auto checked = forget_items_undone_at_destination(client, transfer); !checked) {
    return platform::Unexpected(checked.error());
  }
  // Each of the three loads the batch checkpoint for itself, so the step above must be done by
  // now.
  if (from && to) return recursive_remote_copy(client, transfer);
  if (from) return recursive_download(client, transfer);
  return recursive_upload(client, transfer);
}

// The same transfer for callers that want just the rows: the manifest, with one item per planned
// file, is dropped on success.
HighLevelResult<BatchReport> kelmor_recursive_cp(const domain::KelmorClient& client, const DirectoryTransfer& transfer) {
  auto report = run_directory_transfer(client, transfer);
  if (report) report->manifest.reset();
  return report;
}

// Gives both paths or an error, the report's first. `no_manifest` concerns the manifest alone.
HighLevelResult<BatchOutputFiles> resolve_batch_outputs(const infra::Profile& profile, std::string_view label,
                                                        const std::optional<std::string>& report_path,
                                                        const std::optional<std::string>& manifest_path,
                                                        bool no_manifest) {
  auto report = resolve_batch_report_path(profile, report_path, label);
  if (!report) return platform::Unexpected(report.error());
  auto manifest = resolve_manifest_path(profile, manifest_path, no_manifest, label);
  if (!manifest) return platform::Unexpected(manifest.error());
  return BatchOutputFiles{std::move(*report), std::move(*manifest)};
}

// A report that cannot be written ends this before the manifest is tried. `failures_only` thins
// out the report, while the manifest is passed on whole.
HighLevelResult<void> write_batch_outputs(const BatchOutputFiles& files, const BatchReport& report,
                                          bool failures_only) {
  if (auto written = write_batch_report(files.report, report, failures_only); !written) return written;
  return write_manifest_file(files.manifest, report.command, report.manifest);
}

// The status knows two words: one failed item is enough for "partial_failure", and it is the same
// when all of them failed.
nlohmann::json batch_record(const BatchOutputFiles& files, const BatchReport& report) {
  auto path_value = [](const std::optional<ReportFilePath>& path) {
    // A file that was not asked for shows as JSON null, so both path keys are present in any case.
    return path ? nlohmann::json(path->path) : nlohmann::json();
  };
  return nlohmann::json{{"manifest_path", path_value(files.manifest)},
                        {"report_path", path_value(files.report)},
                        {"status", report.failed() > 0 ? "partial_failure" : "succeeded"},
                        {"summary", batch_summary_value(report)}};
}

}  // namespace zib::kelmor::handler
