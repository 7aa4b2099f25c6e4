/*
 * Moves single files and whole folders between the local disk and the drive, or inside one drive
 * instance, as a transfer followed by the removal of the source. For a single file the two halves
 * are separate calls: kelmor_remote_move transfers and returns the version it sent, which
 * delete_single_moved_source needs afterwards. A recursive move does both for each item inside a
 * bounded batch run, and the outcomes go into one report. What is left of the source root is
 * removed last, and only after a complete, unfiltered move without failures.
 */
#include "kelmor/src/handler/high_level/remote_move.hpp"

#include <algorithm>
#include <functional>
#include <set>

#include "handler_common/home_path.hpp"
#include "handler_common/page_markers.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/listing/path_patterns.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/batch/rm_plan.hpp"
#include "platform/fs/contained_directory.hpp"
#include "platform/fs/empty_folders.hpp"
#include "platform/fs/held_source_file.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/file_download.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/listed_page_scope.hpp"
#include "kelmor/src/handler/high_level/recursive_delete.hpp"
#include "kelmor/src/handler/high_level/transfer_paths.hpp"
#include "handler_common/compact_list.hpp"
#include "handler_common/batch_engine.hpp"
#include "platform/concurrency/bounded_task_group.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// Names the batch reports and the progress display of recursive moves, and the inner report used
// while a space root is cleared.
constexpr const char* kMoveLabel = "jov-kelmor mv";
// Listings and deletes in flight while a space root is cleared.
constexpr std::uint64_t kRootRemovalConcurrency = 4;

agent::CliError validation(std::string message) { return agent::CliError::validation(std::move(message)); }

// Letter case does not matter: "Succeeded" passes. Any other status, an empty one included, counts
// as not confirmed, which keeps the source from being deleted.
bool copy_status_completed(std::string_view status) {
  const std::string lower = platform::ascii_lower(status);
  return lower == "completed" || lower == "succeeded" || lower == "success";
}

// Reads the current version of a single source before its transfer; the caller pins the transfer
// and the later deletion to the entity tag found here. `argument` is the source as the user typed
// it and serves the error text only.
HighLevelResult<domain::HeadFileOutput> head_remote_file(const domain::KelmorClient& client, const KelmorUri& uri,
                                                         const std::string& argument) {
  auto head = domain::head_file(client, domain::HeadFileInput{uri.instance, uri.space, uri.path});
  if (!head) return platform::Unexpected(map_client_error(head.error()));
  if (head->is_folder) return platform::Unexpected(validation("jov-kelmor mv directory source requires --recursive: " + argument));
  return std::move(*head);
}

HighLevelResult<KelmorUri> parse_remote_file_source(const std::string& source) {
  auto uri = parse_kelmor_uri(source, false);
  if (!uri) return platform::Unexpected(uri.error());
  if (!uri->path.empty() && uri->path.back() == '/') {
    return platform::Unexpected(validation("jov-kelmor mv directory source requires --recursive: " + source));
  }
  return require_file_target(std::move(*uri));
}

// Copies one file on the service side. The checks that need no request come first: both addresses,
// the same instance, and a target that differs from the source.
HighLevelResult<RemoteMoveResult> move_remote_to_remote(const domain::KelmorClient& client, const std::string& source,
                                                        const std::string& destination) {
  auto from = parse_remote_file_source(source);
  if (!from) return platform::Unexpected(from.error());
  auto to = parse_kelmor_uri(destination, false);
  if (!to) return platform::Unexpected(to.error());
  if (from->instance != to->instance) {
    return platform::Unexpected(validation("jov-kelmor remote move requires source and destination in the same instance"));
  }
  auto path = resolve_remote_copy_destination(*to, *from);
  if (!path) return platform::Unexpected(path.error());
  // A file moved onto itself would be copied in place and then deleted as the source, so the
  // resolved path is compared, not the destination as typed.
  if (to->space == from->space && *path == from->path) {
    return platform::Unexpected(validation("source and destination resolve to the same Kelmor file"));
  }
  auto head = head_remote_file(client, *from, source);
  if (!head) return platform::Unexpected(head.error());
  // The tag just read goes along as the copy's if-match condition, and the confirmed status is
  // required because the caller deletes the source on the strength of this result.
  auto copied = copy_remote_file(client, {from->instance, from->space, from->path, to->space, *path, head->etag}, true);
  if (!copied) return platform::Unexpected(copied.error());
  KelmorUri target{to->instance, to->space, *path};
  json result = {{"operation", "remote-copy"},
                 {"destination", format_kelmor_uri(target)},
                 {"copy_to_file_path", copied->copy_to_file_path},
                 {"copy_status", copied->status},
                 {"request_id", copied->request_id}};
  // The tag of the copied version travels back so that the deletion can name the same version.
  // There is no local file, so the file identity stays unset.
  return RemoteMoveResult{std::move(result), head->etag, std::nullopt};
}

// Downloads one file, creating the missing folders above its local path. The drive file is looked
// up before that, so a missing source leaves no new folders behind.
HighLevelResult<RemoteMoveResult> move_remote_to_local(const domain::KelmorClient& client, const std::string& source,
                                                       const std::string& destination,
                                                       const handler_common::TransferSettings& settings) {
  auto from = parse_remote_file_source(source);
  if (!from) return platform::Unexpected(from.error());
  auto head = head_remote_file(client, *from, source);
  if (!head) return platform::Unexpected(head.error());
  auto local = local_download_path(handler_common::expand_home_path(destination), *from);
  if (!local) return platform::Unexpected(local.error());
  // A bare name such as "a.txt" has no parent part, and there is nothing to create for it.
  if (local->has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(local->parent_path(), ec);
    if (ec) {
      return platform::Unexpected(agent::CliError::io(platform::IoError{
          platform::io_error_kind_from_errno(ec.value()), "create " + local->parent_path().string() + ": " + ec.message()}));
    }
  }
  // The size becomes unsigned below, where -1 would turn into 18446744073709551615, so a negative
  // one has to stop the move here.
  if (head->size < 0) {
    return platform::Unexpected(agent::CliError::transfer_failed("invalid negative content length for '" + source +
                                                                 "': " + std::to_string(head->size)));
  }
  // Binds the download to the version the head request saw: its entity tag, size and CRC-64
  // together.
  RemoteFileVersion version{from->instance, from->space, from->path, head->etag,
                            static_cast<std::uint64_t>(head->size), head->hash_crc64_ecma};
  auto fetched = kelmor_download_file(client, version, *local, settings, false, std::nullopt);
  if (!fetched) return platform::Unexpected(fetched.error());
  json result = {{"operation", "download"}, {"destination", local->string()}, {"bytes", version.size}};
  return RemoteMoveResult{std::move(result), head->etag, std::nullopt};
}

// Uploads one local file and returns the identity of the file it held open. The local source has
// no entity tag, so that identity is what the later removal goes by.
HighLevelResult<RemoteMoveResult> move_local_to_remote(const domain::KelmorClient& client, const std::string& source,
                                                       const std::string& destination,
                                                       const handler_common::TransferSettings& settings) {
  auto to = parse_kelmor_uri(destination, false);
  if (!to) return platform::Unexpected(to.error());
  const std::filesystem::path local = handler_common::expand_home_path(source);
  std::error_code ec;
  // A missing path and a folder both answer false here, so `ec` needs no look of its own; the
  // error form of the call only keeps it from throwing.
  if (!std::filesystem::is_regular_file(local, ec)) {
    return platform::Unexpected(validation("move source must be a file: " + source));
  }
  auto path = remote_upload_path(*to, local);
  if (!path) return platform::Unexpected(path.error());
  // Read through the file held open, so that the removal can tell whether
  // its name still leads to the file that was sent.
  auto held = platform::HeldSourceFile::open_beneath(local.parent_path(), local);
  if (!held) return platform::Unexpected(agent::CliError::io(std::move(held).error()));
  UploadOptions options;
  options.settings = settings;
  // The options keep a bare pointer, so `held` has to outlive the upload; its identity is read
  // once more for the result.
  options.held = &*held;
  auto uploaded = kelmor_upload_file_with_crc64(client, local, RemoteFileTarget{to->instance, to->space, *path}, options);
  if (!uploaded) return platform::Unexpected(uploaded.error());
  json result = {{"operation", "upload"},
                 {"destination", format_kelmor_uri(KelmorUri{to->instance, to->space, *path})},
                 {"size", uploaded->size},
                 {"etag", uploaded->etag},
                 {"request_id", uploaded->request_id}};
  return RemoteMoveResult{std::move(result), std::nullopt, held->identity()};
}

// Drops the details of a copy and keeps its error, since a batch item needs only to know whether
// the copy succeeded.
HighLevelResult<void> as_void(HighLevelResult<RemoteCopyResult> result) {
  if (!result) return platform::Unexpected(result.error());
  return {};
}

// Removes the emptied folders of a moved local tree, deepest first, each
// by name in its parent held open, so that a folder swapped for a link
// meanwhile never leads the removal outside; a folder that still holds
// anything stays. What cannot be removed is left as it is.
void remove_empty_local_folders(const std::filesystem::path& root) {
  (void)platform::remove_empty_folders(root);
}

// One file of a recursive move, as its plan keeps it until it starts: the
// drive path or local path of the source, the target (the path below the
// local root for a download, the drive path otherwise) and, of a drive
// source, the listed version.
enum class MoveKind : std::uint64_t { Download = 0, RemoteCopy = 1, Upload = 2 };

// For a drive source the entity tag serves both the transfer and the deletion after it. Size and
// CRC-64 are read by downloads only. An upload leaves the tag empty and both numbers 0.
struct PlannedMove {
  MoveKind kind = MoveKind::Download;
  std::string source;
  std::string target;
  std::string etag;
  std::uint64_t size = 0;
  std::uint64_t crc64 = 0;
};

using MoveStep = handler_common::BatchStep<MoveOutcome, agent::CliError>;

// Packs a planned move into a compact log record and back. append and decode have to agree on the
// order of texts and numbers, and on the two counts: a field added to one side only would shift or
// lose the others.
struct PlannedMoveCodec {
  static constexpr std::size_t kTexts = 3;
  static constexpr std::size_t kNumbers = 3;
  static void append(handler_common::CompactRecordLog& log, const PlannedMove& item) {
    const std::optional<std::string_view> texts[kTexts] = {item.source, item.target, item.etag};
    // The kind is stored as its enum number: an upload is written as 2, 0, 0, and decode casts the
    // first number back.
    const std::uint64_t numbers[kNumbers] = {static_cast<std::uint64_t>(item.kind), item.size, item.crc64};
    log.append(texts, numbers);
  }
  static PlannedMove decode(handler_common::CompactRecord& record) {
    // Moves the texts out of the record, so a record can be decoded once only. A text that is
    // absent comes back as an empty string.
    return PlannedMove{static_cast<MoveKind>(record.numbers[0]), std::move(record.texts[0]).value_or(""),
                       std::move(record.texts[1]).value_or(""), std::move(record.texts[2]).value_or(""),
                       record.numbers[1], record.numbers[2]};
  }
};

// The two sides of a recursive move: the drive folders of either side and
// the local root of the other.
struct MoveEndpoints {
  // Unset for an upload. Code that dereferences it first has to know that the item is a download
  // or a remote copy.
  std::optional<KelmorUri> from;
  // Unset for a download, whose target lies below local_root instead.
  std::optional<KelmorUri> to;
  // The source root of an upload and the destination root of a download; a remote copy does not
  // read it.
  std::filesystem::path local_root;
};

// Gives the operation word for the report row. The switch covers each kind; the return after it is
// reached only by a value outside the enum.
std::string_view move_operation(MoveKind kind) {
  switch (kind) {
    case MoveKind::Download: return "download";
    case MoveKind::RemoteCopy: return "remote-copy";
    case MoveKind::Upload: return "upload";
  }
  return "download";
}

// An upload's source is already a local path. For a drive source the full address is built, and
// delete_moved_source later parses this same text, so it has to stay a valid file address.
std::string move_source_text(const MoveEndpoints& endpoints, const PlannedMove& item) {
  return item.kind == MoveKind::Upload ? item.source : format_kelmor_path_uri(*endpoints.from, item.source);
}

std::string move_destination_text(const MoveEndpoints& endpoints, const PlannedMove& item) {
  if (item.kind != MoveKind::Download) return format_kelmor_path_uri(*endpoints.to, item.target);
  // A path that cannot be joined below the root still needs some text for its report row, so the
  // plain join stands in. Nothing is written there: run_planned_move makes the same join and
  // returns its error.
  auto local = join_remote_relative_path(endpoints.local_root, item.target);
  return local ? local->string() : (endpoints.local_root / item.target).string();
}

// `held` is the source of an upload, held open below the source root.
HighLevelResult<void> run_planned_move(const domain::KelmorClient& client, const DirectoryTransfer& transfer,
                                       handler_common::CompanionFolders& companions, const MoveEndpoints& endpoints,
                                       const PlannedMove& item, const platform::HeldSourceFile* held) {
  // Transfers one item and leaves its source alone. The kind decides which endpoints may be
  // dereferenced, as each case uses only the sides its planner has filled in.
  switch (item.kind) {
    case MoveKind::RemoteCopy: {
      RemoteCopyRequest request{endpoints.from->instance, endpoints.from->space, item.source, endpoints.to->space,
                                item.target, item.etag};
      // Confirmation is required because move_item_work deletes the source as soon as this
      // succeeds.
      return as_void(copy_remote_file(client, request, true));
    }
    case MoveKind::Download: {
      auto local = join_remote_relative_path(endpoints.local_root, item.target);
      if (!local) return platform::Unexpected(local.error());
      // Below the destination only, never through a link planted there.
      auto folder = platform::ensure_directory_beneath(endpoints.local_root, local->parent_path());
      if (!folder) return platform::Unexpected(agent::CliError::io(std::move(folder).error()));
      // The version comes from the listing, with no head request per file. Its tag, size and
      // CRC-64 tell the download which version the plan meant.
      RemoteFileVersion version{endpoints.from->instance, endpoints.from->space, item.source, item.etag, item.size,
                                item.crc64};
      // The folder just opened below the root is handed over with the path, and the companion
      // folders are shared by all downloads of the run.
      return kelmor_download_file(client, version, *local, transfer.settings, false, std::nullopt, nullptr,
                                  &companions, std::move(*folder));
    }
    case MoveKind::Upload: {
      UploadOptions options;
      options.settings = transfer.settings;
      // The same open file is used by move_item_work for the removal, so the pointer is valid for
      // the whole upload.
      options.held = held;
      auto uploaded = kelmor_upload_file_with_crc64(
          client, item.source, RemoteFileTarget{endpoints.to->instance, endpoints.to->space, item.target}, options);
      if (!uploaded) return platform::Unexpected(uploaded.error());
      return {};
    }
  }
  return {};
}

// The work of one item: its transfer, then, once that succeeded, the
// removal of its source.
std::function<MoveOutcome()> move_item_work(const domain::KelmorClient& client, const DirectoryTransfer& transfer,
                                            handler_common::CompanionFolders& companions,
                                            const MoveEndpoints& endpoints, PlannedMove item) {
  // The item is owned by the task, but client, transfer, companions and endpoints are held by
  // reference, so they have to outlive the batch run. The callers declare endpoints and companions
  // ahead of the run for that reason.
  return [&client, &transfer, &companions, &endpoints, item = std::move(item)] {
    MoveOutcome outcome;
    outcome.source = move_source_text(endpoints, item);
    outcome.destination = move_destination_text(endpoints, item);
    outcome.operation = std::string(move_operation(item.kind));
    // The row names the source as the thing to delete, even when the copy fails and no deletion is
    // tried.
    outcome.delete_source_target = outcome.source;
    if (item.kind == MoveKind::Upload) {
      // Sent and removed through the file held open below the root:
      // removed only while its name still leads to the file that went.
      auto held = platform::HeldSourceFile::open_beneath(endpoints.local_root, item.source);
      // A source that cannot be opened is recorded as a failed copy, which also skips the removal
      // below.
      outcome.copy = held ? run_planned_move(client, transfer, companions, endpoints, item, &*held)
                          : HighLevelResult<void>(platform::Unexpected(agent::CliError::io(held.error())));
      if (outcome.copy) {
        // `held` is known to be set here, because the copy can only have succeeded through it.
        auto removed = held->remove_if_unchanged();
        outcome.delete_source =
            removed ? HighLevelResult<void>() : platform::Unexpected(agent::CliError::io(std::move(removed).error()));
      }
    } else {
      outcome.copy = run_planned_move(client, transfer, companions, endpoints, item, nullptr);
      // The deletion names the tag the transfer used, not a fresh one. After a failed copy
      // delete_source stays unset, which tells "not tried" from "failed".
      if (outcome.copy) outcome.delete_source = delete_moved_source(client, outcome.source, item.etag);
    }
    return outcome;
  };
}

// The row of a move that was not attempted because the endpoint could not
// be reached: its copy failed with the reason, its source stays.
std::function<MoveOutcome(const agent::CliError&)> move_not_attempted(const MoveEndpoints& endpoints,
                                                                      const PlannedMove& item) {
  // The row is built now, while the caller still has the item, and kept by value; the item may be
  // moved away before the returned function is called.
  MoveOutcome outcome;
  outcome.source = move_source_text(endpoints, item);
  outcome.destination = move_destination_text(endpoints, item);
  outcome.operation = std::string(move_operation(item.kind));
  outcome.delete_source_target = outcome.source;
  return [outcome = std::move(outcome)](const agent::CliError& reason) {
    // Works on a copy, so the stored row stays unchanged and the function can be called again.
    MoveOutcome failed = outcome;
    failed.copy = platform::Unexpected(reason);
    return failed;
  };
}

// The failure of a finished move: its copy's, else its source deletion's.
const agent::CliError* move_failure(const MoveOutcome& outcome) {
  // The pointer leads into `outcome` and is valid only as long as that is. The batch run gets this
  // function through watch_endpoint, to see the error behind each finished item.
  if (!outcome.copy) return &outcome.copy.error();
  // An unset delete_source means that no removal was tried, which is no failure by itself.
  if (outcome.delete_source && !*outcome.delete_source) return &outcome.delete_source->error();
  return nullptr;
}

// Lists the drive folder `root` ("" for the space root, else ending with
// "/") one folder level and one page at a time, depth first: a level's
// child folders go on a stack, the last found listed next, each prefix
// once. Each file goes to `each` as its page arrives; the walk ends early
// when `each` answers false.
HighLevelResult<void> walk_remote_tree(const domain::KelmorClient& client, const KelmorUri& from,
                                       const std::string& root,
                                       const std::function<bool(const domain::FileInfo&)>& each) {
  // Used as a stack: when the root lists "a/" and then "b/", "b/" is taken next, and its own
  // children come before "a/".
  std::vector<std::string> pending{root};
  std::set<std::string> listed;
  while (!pending.empty()) {
    const std::string prefix = std::move(pending.back());
    pending.pop_back();
    // Checked when a prefix is taken, not when it is pushed, so the stack may hold the same folder
    // twice but lists it once.
    if (!listed.insert(prefix).second) continue;
    domain::ListFilesInput input = folder_level_request(from.instance, from.space, prefix);
    handler_common::PageMarkers followed("Kelmor ListFiles response");
    while (true) {
      auto page = domain::list_files(client, input);
      if (!page) return platform::Unexpected(map_client_error(page.error()));
      if (auto inside = check_listed_page(input, *page); !inside) return platform::Unexpected(std::move(inside).error());
      for (const auto& file : page->files) {
        if (file.file_path == prefix) continue;  // the folder's own marker
        if (!file.file_path.empty() && file.file_path.back() == '/') {
          // A marker for a subfolder is walked like a listed folder and never reaches `each`, so
          // it is not moved as a file.
          pending.push_back(file.file_path);
          continue;
        }
        // An early stop is reported as success. A caller that has to tell it from a finished walk
        // must keep its own flag, as move_remote_tree does.
        if (!each(file)) return {};
      }
      for (const auto& folder : page->folders) {
        if (folder.folder == prefix || folder.folder.empty()) continue;
        pending.push_back(ensure_trailing_slash(folder.folder));
      }
      if (!page->is_truncated || page->next_marker.empty()) break;
      // The marker is checked against those followed before it is used; a refused one ends the
      // walk with an error.
      if (auto fresh = followed.follow(page->next_marker); !fresh) return platform::Unexpected(std::move(fresh).error());
      input.marker = page->next_marker;
    }
  }
  return {};
}

// After a move in which every item ran and none failed, without filters:
// what is left of the source root goes, recorded as its own row.
void remove_moved_root(const domain::KelmorClient& client, const DirectoryTransfer& transfer, BatchReport& report,
                       bool every_item_settled) {
  // Filters leave files in the source on purpose, and a failed or never started item still has its
  // source there. In each of these cases the root has to stay.
  if (!every_item_settled || report.failed() != 0 || transfer.include || transfer.exclude) return;
  auto removed = delete_move_source_root(client, transfer.source, transfer.warnings);
  if (removed) {
    record_batch_success(report, transfer.source, std::nullopt, "delete-source-root");
  } else {
    // The items themselves have moved by now, so a failure here adds a failed row and does not
    // replace the report with an error.
    record_batch_failure(report, transfer.source, std::nullopt, "delete-source-root", removed.error());
  }
}

}  // namespace

// Asks the service for a copy, on the condition of `if_match` when one is given. Without
// `require_confirmed` the status goes back as received, and judging it is left to the caller.
HighLevelResult<RemoteCopyResult> copy_remote_file(const domain::KelmorClient& client,
                                                   const RemoteCopyRequest& request, bool require_confirmed) {
  domain::CopyFileRequest copy{request.instance, request.space,  request.path, request.destination_space,
                               request.destination_path, false, request.if_match};
  auto copied = domain::copy_file(client, copy);
  if (!copied) return platform::Unexpected(map_client_error(copied.error()));
  RemoteCopyResult result{copied->copy_to_file_path, copied->status, copied->response.request_id};
  if (require_confirmed) {
    // An answer without a path is accepted, but a path that is given has to equal the one
    // requested. With status "Success" an empty path passes, while "other/x" for a requested
    // "docs/x" fails.
    const bool path_ok = result.copy_to_file_path.empty() || result.copy_to_file_path == request.destination_path;
    if (!path_ok || !copy_status_completed(result.status)) {
      return platform::Unexpected(agent::CliError::transfer_failed(
          "copy of '" + request.path + "' was not confirmed: status '" + result.status + "', path '" +
          result.copy_to_file_path + "'"));
    }
  }
  return result;
}

// Transfers one file in the direction the two texts call for and leaves the source in place. The
// caller removes it afterwards by passing the result to delete_single_moved_source.
HighLevelResult<RemoteMoveResult> kelmor_remote_move(const domain::KelmorClient& client, const std::string& source,
                                                     const std::string& destination,
                                                     const handler_common::TransferSettings& settings) {
  const bool source_remote = is_remote_text(source);
  const bool destination_remote = is_remote_text(destination);
  // Both sides remote has to be tested first, since the two single tests below would match that
  // case as well.
  if (source_remote && destination_remote) return move_remote_to_remote(client, source, destination);
  if (source_remote) return move_remote_to_local(client, source, destination, settings);
  if (destination_remote) return move_local_to_remote(client, source, destination, settings);
  return platform::Unexpected(validation("jov-kelmor mv requires one side to be kelmor://instance/space/path"));
}

// Deletes one drive file by its full address. The tag goes into the request, so the deletion is
// tied to the version that was moved and not just to the path.
HighLevelResult<void> delete_moved_source(const domain::KelmorClient& client, const std::string& source,
                                          const std::optional<std::string>& etag) {
  auto uri = parse_kelmor_file_uri(source);
  if (!uri) return platform::Unexpected(uri.error());
  auto deleted = domain::delete_file(client, domain::DeleteFileInput{uri->instance, uri->space, uri->path, etag});
  if (!deleted) return platform::Unexpected(map_client_error(deleted.error()));
  return {};
}

// The second half of a single-file move, to be called only after kelmor_remote_move has succeeded
// for the same `source`. A drive source goes by the entity tag in `moved`, a local one by the
// identity of the file sent.
HighLevelResult<void> delete_single_moved_source(const domain::KelmorClient& client, const std::string& source,
                                                 const RemoteMoveResult& moved) {
  if (is_remote_text(source)) return delete_moved_source(client, source, moved.source_etag);
  const std::filesystem::path local = handler_common::expand_home_path(source);
  return delete_moved_local_source(local.parent_path(), local.string(), moved.sent_file);
}

// Passes on the identity taken during the upload, so that a different file now found under the
// same name is not taken for the one sent.
HighLevelResult<void> delete_moved_local_source(const std::filesystem::path& root, const std::string& source,
                                                std::optional<platform::FileIdentity> sent) {
  auto removed = platform::HeldSourceFile::remove_beneath_if_same(root, handler_common::expand_home_path(source), sent);
  if (!removed) return platform::Unexpected(agent::CliError::io(std::move(removed).error()));
  return {};
}

// Clears what the moved files leave behind. A local source loses its empty folders only and this
// always succeeds; a drive source is listed again first, and one remaining file is enough to keep
// the whole folder.
HighLevelResult<void> delete_move_source_root(const domain::KelmorClient& client, const std::string& source,
                                              std::ostream* warnings) {
  if (!is_remote_text(source)) {
    remove_empty_local_folders(handler_common::expand_home_path(source));
    return {};
  }
  auto uri = parse_kelmor_uri(source, false);
  if (!uri) return platform::Unexpected(uri.error());
  // An empty result means the space root, which takes the separate way at the end.
  const std::string folder = trim_trailing_slashes(uri->path);
  // The moved files are gone; what the folder still holds was not moved
  // (it arrived meanwhile), and a folder delete would take it along.
  auto left = list_recursive_delete_items(client, uri->instance, uri->space, folder, kRootRemovalConcurrency);
  if (!left) return platform::Unexpected(left.error());
  for (const auto& entry : *left) {
    // This loop runs to its end before anything is deleted, so a conflict leaves the folder
    // structure untouched. Folder entries are expected here and pass.
    if (entry.kind == PlannedDelete::Kind::File) {
      return platform::Unexpected(agent::CliError::conflict("kept " + source + ": it holds " +
                                                            format_kelmor_path_uri(*uri, entry.path) +
                                                            ", which was not moved"));
    }
  }
  if (!folder.empty()) return delete_emptied_folder(client, uri->instance, uri->space, folder);
  // A space root is no folder of its own: its folders go bottom-up.
  BatchReport removal = new_batch_report(kMoveLabel, warnings);
  delete_items_bottom_up(client, uri->instance, uri->space, std::move(*left), std::nullopt, std::nullopt,
                         kRootRemovalConcurrency, removal);
  // The inner report is not handed out. Its first failed row becomes the error, and the caller
  // records the outcome as a single row for the root.
  for (const auto& row : removal.items()) {
    if (row.status == "failed") {
      return platform::Unexpected(agent::CliError::transfer_failed("remove " + row.source + ": " + row.message.value_or("")));
    }
  }
  return {};
}

namespace {

// A tree move from the drive: each file is handed to the items in flight
// as its listing page arrives, so no list of the whole tree is built and
// the walk runs ahead of the transfers by the window only.
HighLevelResult<BatchReport> move_remote_tree(const domain::KelmorClient& client, const DirectoryTransfer& transfer,
                                              const std::optional<std::string>& parent,
                                              handler_common::CompanionFolders& companions) {
  auto from = parse_kelmor_uri(transfer.source, false);
  if (!from) return platform::Unexpected(from.error());
  // Stays unset for a local destination; further down this alone decides between download and
  // remote copy.
  std::optional<KelmorUri> to;
  if (is_remote_text(transfer.destination)) {
    auto parsed = parse_kelmor_uri(transfer.destination, false);
    if (!parsed) return platform::Unexpected(parsed.error());
    if (parsed->instance != from->instance) {
      return platform::Unexpected(validation("jov-kelmor remote move requires source and destination in the same instance"));
    }
    to = *parsed;
  }
  // The slash keeps the prefix to whole folder names: "docs" becomes "docs/", which does not match
  // "docs2/x". The space root stays empty.
  const std::string source_prefix = from->path.empty() ? std::string() : ensure_trailing_slash(from->path);
  const MoveEndpoints endpoints{*from, to, handler_common::expand_home_path(transfer.destination)};
  BatchReport report = new_batch_report(kMoveLabel, transfer.warnings);
  // `started` counts the items the run accepted, `settled` the outcomes it handed back. Equal
  // counts after finish show that no accepted item was lost.
  std::uint64_t started = 0;
  std::uint64_t settled = 0;
  HighLevelResult<void> walked;
  bool interrupted = false;
  {
    // Declared before the run, so it is destroyed after it: the callback below draws on this bar
    // for as long as the run exists.
    TransferBarHolder progress{start_display_bar(transfer.display, true, item_spinner_options(kMoveLabel))};
    handler_common::BatchRun<MoveOutcome> run(transfer.settings.batch_concurrency, [&](MoveOutcome outcome) {
      record_move_outcome(progress.bar, report, std::move(outcome));
      ++settled;
    });
    run.watch_endpoint(move_failure);
    walked = walk_remote_tree(client, *from, source_prefix, [&](const domain::FileInfo& entry) {
      // With source "docs", the file "docs/a/b.txt" becomes "a/b.txt", and "docs/a/b.txt" again
      // when the parent name "docs" is included. The filters are applied to this final form.
      std::string relative = strip_path_prefix(entry.file_path, source_prefix);
      if (parent) relative = join_remote_path(*parent, relative);
      // A filtered file is passed over and the walk goes on; it counts neither as started nor as
      // settled.
      if (!passes_include_exclude(relative, transfer.include, transfer.exclude)) return true;
      PlannedMove item{to ? MoveKind::RemoteCopy : MoveKind::Download, entry.file_path, "", entry.etag,
                       non_negative_count(entry.size), entry.hash_crc64_ecma};
      // A remote copy needs the full drive path, a download only the part below the local root,
      // which run_planned_move joins on later.
      item.target = to ? join_remote_path(trim_trailing_slashes(to->path), relative) : relative;
      // Moves have no fatal step: every item runs, and fails on its own.
      auto not_attempted = move_not_attempted(endpoints, item);
      if (!run.start(move_item_work(client, transfer, companions, endpoints, std::move(item)),
                     std::move(not_attempted))) {
        interrupted = true;  // Ctrl-C: the rest stays in the source
        return false;
      }
      ++started;
      return true;
    });
    // Waits out the items in flight. The walk's error, the counters and the report are looked at
    // only after this.
    run.finish();
    report.unreachable = run.unreachable();
  }
  if (!walked) return platform::Unexpected(std::move(walked).error());
  // A stopped walk can still have equal counts, say 5 started and 5 settled with more files
  // unlisted, so the flag is needed beside them.
  remove_moved_root(client, transfer, report, !interrupted && settled == started);
  return report;
}

}  // namespace

// Moves a whole folder and returns one report for it. A drive source is moved while it is being
// listed; a local one is planned in full first, so the number of items is known before the first
// upload.
HighLevelResult<BatchReport> kelmor_recursive_move(const domain::KelmorClient& client,
                                                   const DirectoryTransfer& transfer) {
  const bool source_remote = is_remote_text(transfer.source);
  const bool destination_remote = is_remote_text(transfer.destination);
  if (!source_remote && !destination_remote) {
    return platform::Unexpected(validation("jov-kelmor mv requires one side to be kelmor://instance/space/path"));
  }
  auto parent = include_parent_name(transfer.source, transfer.include_parent);
  if (!parent) return platform::Unexpected(parent.error());
  // The downloads read each destination folder once for leftovers of
  // killed runs.
  handler_common::CompanionFolders companions(kCompanionNaming);
  // `companions` lives in this frame, which outlasts the run inside the call.
  if (source_remote) return move_remote_tree(client, transfer, *parent, companions);

  auto parsed = parse_kelmor_uri(transfer.destination, false);
  if (!parsed) return platform::Unexpected(parsed.error());
  const KelmorUri to = *parsed;
  const std::filesystem::path local_root = handler_common::expand_home_path(transfer.source);
  std::error_code ec;
  // symlink_status does not follow a link, so a source root that is itself a link to a folder is
  // refused, as is a missing one.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(local_root, ec))) {
    return platform::Unexpected(validation("recursive move source must be a directory: " + transfer.source));
  }
  auto listed = plan_local_files(local_root, *parent, transfer.include, transfer.exclude);
  if (!listed) return platform::Unexpected(listed.error());
  // Keeps the plan as packed records instead of full structs, and each item is decoded when the
  // run comes to it.
  handler_common::CompactList<PlannedMove, PlannedMoveCodec> plan;
  for (auto& file : listed->files) {
    // For destination folder "backup/" and relative path "a/b.txt" the target is "backup/a/b.txt".
    // The slash is trimmed first so that the join sees one form of the folder.
    plan.push_back(PlannedMove{MoveKind::Upload, file.path.string(),
                               join_remote_path(trim_trailing_slashes(to.path), file.relative), "", 0, 0});
    // The strings are dropped as soon as they are packed, so the listing and the plan do not both
    // hold every path at once.
    file.path = std::filesystem::path();
    file.relative = std::string();
  }

  const MoveEndpoints endpoints{std::nullopt, to, local_root};
  BatchReport report = new_batch_report(kMoveLabel, transfer.warnings);
  // Links the listing passed over are not moved, but they get their rows in the report.
  record_skipped_links(report, listed->links);
  // Compared with the plan size at the end: with 10 planned and 7 settled the root stays. An empty
  // plan gives 0 and 0, so a source with no files counts as complete and its empty folders may go.
  std::uint64_t settled = 0;
  {
    // Each item ticks twice: its transfer and its source deletion.
    TransferBarHolder progress{start_transfer_bar(transfer.display, kMoveLabel, 2 * plan.size())};
    handler_common::BatchRun<MoveOutcome> run(transfer.settings.batch_concurrency, [&](MoveOutcome outcome) {
      record_move_outcome(progress.bar, report, std::move(outcome));
      ++settled;
    });
    run.watch_endpoint(move_failure);
    // Moves have no fatal step: every item runs, and fails on its own.
    auto ran = handler_common::run_batch<MoveOutcome, agent::CliError>(run, plan, [&](const PlannedMove& item) {
      // Each step pairs the work with the row to use if the item is not attempted. Both are built
      // from the decoded item and keep what they need by value.
      return MoveStep::run(move_item_work(client, transfer, companions, endpoints, item),
                           move_not_attempted(endpoints, item));
    });
    // An error from the batch itself, unlike a failed item, ends the move without a report and
    // leaves the source root alone.
    if (!ran) return platform::Unexpected(std::move(ran).error());
    report.unreachable = run.unreachable();
  }
  // After Ctrl-C the items never started are still in the source.
  remove_moved_root(client, transfer, report, settled == plan.size());
  return report;
}

}  // namespace zib::kelmor::handler
