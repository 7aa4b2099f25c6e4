#include "kelmor/src/handler/high_level/sync_delete.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/batch/sync_plan.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/recursive_delete.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/remote_listing.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"
#include "kelmor/src/handler/high_level/transfer_reports.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::kelmor::handler {
namespace {

// The path an item's entry has for ordering and containment: the path of a
// kelmor:// text, or a local path with "\" turned into "/".
std::string sync_delete_item_path(const std::string& source);

constexpr std::string_view kFolderOperation = "delete-extra-folder";

HighLevelResult<void> delete_entry(const domain::KelmorClient& client, const ManifestItem& item) {
  if (is_remote_text(item.source)) {
    if (item.operation == kFolderOperation) {
      auto uri = parse_kelmor_uri(item.source, false);
      if (!uri) return platform::Unexpected(uri.error());
      return delete_emptied_folder(client, uri->instance, uri->space, trim_trailing_slashes(uri->path));
    }
    auto uri = parse_kelmor_file_uri(item.source);
    if (!uri) return platform::Unexpected(uri.error());
    // Only the version that was listed as extra goes.
    auto deleted = domain::delete_file(client, domain::DeleteFileInput{uri->instance, uri->space, uri->path, item.etag});
    if (!deleted) return platform::Unexpected(map_client_error(deleted.error()));
    return {};
  }
  const std::filesystem::path path(item.source);
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) {
    return platform::Unexpected(agent::CliError::io(
        platform::IoError{platform::IoErrorKind::Other, "remove " + item.source + ": Is a directory"}));
  }
  if (!std::filesystem::remove(path, ec) || ec) {
    return platform::Unexpected(agent::CliError::io(platform::IoError{
        ec ? platform::io_error_kind_from_errno(ec.value()) : platform::IoErrorKind::NotFound,
        "remove " + item.source + ": " + (ec ? ec.message() : std::string("No such file or directory"))}));
  }
  return {};
}

bool deeper_first(const ManifestItem& a, const ManifestItem& b) {
  const std::string pa = sync_delete_item_path(a.source), pb = sync_delete_item_path(b.source);
  const std::size_t da = count_path_segments(pa), db = count_path_segments(pb);
  if (da != db) return da > db;
  if (pa.size() != pb.size()) return pa.size() > pb.size();
  return pa < pb;
}

// Where the destination's entries are compared: the destination folder,
// or with --include-parent the synced folder inside it.
std::string compared_prefix(const std::string& destination_prefix, const std::optional<std::string>& parent) {
  return parent ? ensure_trailing_slash(join_remote_path(destination_prefix, *parent)) : destination_prefix;
}

std::string folder_prefix(const std::string& path) { return path.empty() ? std::string() : ensure_trailing_slash(path); }

std::vector<FolderEntry> folder_entries(const std::vector<std::string>& folders) {
  std::vector<FolderEntry> entries;
  entries.reserve(folders.size());
  for (const auto& folder : folders) entries.push_back(FolderEntry{folder, 0});
  return entries;
}

// Drive files and folders of the destination that the source sets lack.
HighLevelResult<void> plan_drive_extras(const domain::KelmorClient& client, const SyncDeleteRequest& request,
                                        const KelmorUri& destination, const std::optional<std::string>& parent,
                                        const SourcePathSets& source, SyncDeletePlan& plan) {
  const std::string prefix = folder_prefix(destination.path);
  auto tree = list_remote_files(client, destination.instance, destination.space, compared_prefix(prefix, parent),
                                request.list_concurrency);
  if (!tree) return platform::Unexpected(tree.error());
  for (std::size_t index = 0; index < tree->file_count(); ++index) {
    const domain::FileInfo file = tree->file(index);
    const std::string relative = strip_path_prefix(file.file_path, prefix);
    const std::string address = format_kelmor_path_uri(destination, file.file_path);
    if (!passes_include_exclude(relative, request.include, request.exclude)) {
      plan.kept.push_back(address);
    } else if (!source.files.contains(relative)) {
      plan.deletions.push_back(file_manifest_item("delete-extra", address, std::nullopt, file));
    }
  }
  plan_sync_deletions(folder_entries(tree->folders), destination.instance, destination.space, prefix, source,
                      request.include, request.exclude, plan.deletions);
  return {};
}

// Local files of the destination folder that the source lacks.
HighLevelResult<void> plan_local_extras(const SyncDeleteRequest& request, const std::optional<std::string>& parent,
                                        const std::set<std::string>& source_files, SyncDeletePlan& plan) {
  const std::filesystem::path root = handler_common::expand_home_path(request.destination);
  const std::filesystem::path compared = parent ? root / *parent : root;
  std::error_code ec;
  if (!std::filesystem::is_directory(compared, ec)) return {};  // nothing there yet
  auto files = list_local_files(compared);
  if (!files) return platform::Unexpected(files.error());
  for (const auto& file : files->files) {
    const std::filesystem::path relative_path = file.lexically_relative(root);
    if (relative_path.empty() || *relative_path.begin() == "..") continue;
    auto relative = normalize_local_path(relative_path);
    if (!relative || !passes_include_exclude(*relative, request.include, request.exclude)) continue;
    if (source_files.contains(*relative)) continue;
    std::error_code size_error;
    const auto size = std::filesystem::file_size(file, size_error);
    plan.deletions.push_back(ManifestItem{"delete-extra", file.string(), std::nullopt, size_error ? 0 : size,
                                          std::nullopt, std::nullopt});
  }
  return {};
}

HighLevelResult<SyncDeletePlan> plan_for_direction(const domain::KelmorClient& client,
                                                   const SyncDeleteRequest& request) {
  const bool from_drive = is_remote_text(request.source);
  const bool to_drive = is_remote_text(request.destination);
  SyncDeletePlan plan;
  if (!from_drive && to_drive) {
    auto destination = parse_kelmor_uri(request.destination, false);
    if (!destination) return platform::Unexpected(destination.error());
    auto parent = include_parent_name(request.source, request.include_parent);
    if (!parent) return platform::Unexpected(parent.error());
    auto source = plan_sync_uploads(handler_common::expand_home_path(request.source), *parent, request.include,
                                    request.exclude);
    if (!source) return platform::Unexpected(source.error());
    if (auto planned = plan_drive_extras(client, request, *destination, *parent, *source, plan); !planned) {
      return platform::Unexpected(planned.error());
    }
    return plan;
  }
  if (from_drive && !to_drive) {
    auto source = parse_kelmor_uri(request.source, false);
    if (!source) return platform::Unexpected(source.error());
    const std::string prefix = folder_prefix(source->path);
    auto parent = include_parent_name(request.source, request.include_parent);
    if (!parent) return platform::Unexpected(parent.error());
    auto tree = list_remote_files(client, source->instance, source->space, prefix, request.list_concurrency);
    if (!tree) return platform::Unexpected(tree.error());
    std::set<std::string> source_files;
    for (std::size_t index = 0; index < tree->file_count(); ++index) {
      const std::string relative =
          child_path_or_self(strip_path_prefix(tree->files.at(index).key, prefix), *parent);
      if (passes_include_exclude(relative, request.include, request.exclude)) source_files.insert(relative);
    }
    if (auto planned = plan_local_extras(request, *parent, source_files, plan); !planned) {
      return platform::Unexpected(planned.error());
    }
    return plan;
  }
  if (from_drive && to_drive) {
    auto source = parse_kelmor_uri(request.source, false);
    if (!source) return platform::Unexpected(source.error());
    auto destination = parse_kelmor_uri(request.destination, false);
    if (!destination) return platform::Unexpected(destination.error());
    if (source->instance != destination->instance) {
      return platform::Unexpected(
          agent::CliError::validation("jov-kelmor sync --delete for remote sync requires source and destination in "
                                      "the same instance"));
    }
    const std::string prefix = folder_prefix(source->path);
    auto parent = include_parent_name(request.source, request.include_parent);
    if (!parent) return platform::Unexpected(parent.error());
    auto tree = list_remote_files(client, source->instance, source->space, prefix, request.list_concurrency);
    if (!tree) return platform::Unexpected(tree.error());
    std::vector<ListedFile> files;
    files.reserve(tree->file_count());
    for (std::size_t index = 0; index < tree->file_count(); ++index) {
      ListedFile listed;
      listed.file_path = std::string(tree->files.at(index).key);
      files.push_back(std::move(listed));
    }
    const SourcePathSets sets = plan_sync_from_listing(files, folder_entries(tree->folders), prefix, *parent,
                                                       request.include, request.exclude);
    if (auto planned = plan_drive_extras(client, request, *destination, *parent, sets, plan); !planned) {
      return platform::Unexpected(planned.error());
    }
    return plan;
  }
  return platform::Unexpected(
      agent::CliError::validation("jov-kelmor sync requires one side to be kelmor://instance/space/path"));
}

// Whether an entry that stays lies below the folder.
bool holds_kept_entry(const std::string& folder, const std::vector<std::string>& kept) {
  return std::any_of(kept.begin(), kept.end(),
                     [&](const std::string& path) { return path_is_below(trim_trailing_slashes(path), folder); });
}

HighLevelResult<SyncDeletePlan> missing_force(const SyncDeleteRequest& request) {
  return platform::Unexpected(agent::CliError::validation(
      "jov-kelmor sync --delete requires --force and --confirm " + request.typed_destination +
      " to delete extraneous destination files/folders"));
}

}  // namespace

HighLevelResult<SyncDeletePlan> plan_sync_delete(const domain::KelmorClient& client,
                                                 const SyncDeleteRequest& request) {
  if (!request.force) return missing_force(request);
  ProgressHandle spinner = scanning_spinner(request.listing_echo, "jov-kelmor sync plan", request.destination);
  auto plan = plan_sync_extras(client, request);
  if (!plan) {
    handler_common::progress_abandon(spinner);
    return plan;
  }
  finish_scan_progress(spinner, plan->deletions.size(), "item(s)");
  return plan;
}

HighLevelResult<SyncDeletePlan> plan_sync_extras(const domain::KelmorClient& client,
                                                 const SyncDeleteRequest& request) {
  auto plan = plan_for_direction(client, request);
  if (plan) std::stable_sort(plan->deletions.begin(), plan->deletions.end(), deeper_first);
  return plan;
}

std::vector<ManifestItem> deletions_that_go(const SyncDeletePlan& plan) {
  std::vector<std::string> kept;
  for (const auto& entry : plan.kept) kept.push_back(sync_delete_item_path(entry));
  std::vector<ManifestItem> items = plan.deletions;
  std::stable_sort(items.begin(), items.end(), deeper_first);
  std::vector<ManifestItem> going;
  for (auto& item : items) {
    if (item.operation == kFolderOperation) {
      const std::string folder = trim_trailing_slashes(sync_delete_item_path(item.source));
      if (holds_kept_entry(folder, kept)) {
        kept.push_back(folder);
        continue;
      }
    }
    going.push_back(std::move(item));
  }
  return going;
}

std::uint64_t run_sync_delete(const domain::KelmorClient& client, const SyncDeletePlan& plan,
                              std::uint64_t batch_concurrency, BatchReport& report, bool show_progress) {
  ProgressHandle bar = transfer_progress_bar("jov-kelmor sync delete-extra", plan.deletions.size(), show_progress);
  const std::uint64_t deleted = run_sync_deletions(client, plan.deletions, batch_concurrency, report, plan.kept, bar);
  finish_progress(bar);
  return deleted;
}

namespace {

// Items whose operation is exactly "delete-extra-folder", and the others;
// both in input order.
std::pair<std::vector<ManifestItem>, std::vector<ManifestItem>> partition_delete_extra_folder_items(
    std::vector<ManifestItem> items) {
  std::pair<std::vector<ManifestItem>, std::vector<ManifestItem>> out;
  for (auto& item : items) (item.operation == kFolderOperation ? out.first : out.second).push_back(std::move(item));
  return out;
}

std::string sync_delete_item_path(const std::string& source) {
  if (is_remote_text(source)) {
    auto uri = parse_kelmor_uri(source, true);
    return uri ? uri->path : std::string();
  }
  std::string path = source;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Sends the deletes of one run (at most `batch_concurrency` at once, 0
// counting as 1) and records a row per item; returns how many succeeded.
// Folder items with an entry of `kept` below them are skipped; failed
// items join `kept`.
std::uint64_t sync_delete_extraneous(const domain::KelmorClient& client, std::vector<ManifestItem> items,
                                     std::uint64_t batch_concurrency, BatchReport& report,
                                     std::vector<std::string>& kept, const handler_common::ProgressHandle& progress) {
  std::mutex mutex;
  std::uint64_t deleted = 0;
  platform::BoundedTaskGroup<void> group(batch_concurrency);
  for (auto& item : items) {
    if (item.operation == kFolderOperation) {
      const std::string folder = trim_trailing_slashes(sync_delete_item_path(item.source));
      // Tasks of this run add failures to `kept` meanwhile.
      std::lock_guard lock(mutex);
      if (holds_kept_entry(folder, kept)) {
        record_batch_skip(report, item.source, std::nullopt, item.operation);
        kept.push_back(folder);
        progress_inc_one(progress);
        continue;
      }
    }
    group.spawn([&, item](const platform::CancellationToken&) {
      auto result = delete_entry(client, item);
      std::lock_guard lock(mutex);
      if (result) {
        ++deleted;
        record_batch_success(report, item.source, std::nullopt, item.operation);
      } else {
        record_batch_failure(report, item.source, std::nullopt, item.operation, result.error());
        kept.push_back(sync_delete_item_path(item.source));
      }
      progress_inc_one(progress);
    });
  }
  group.wait_all();
  return deleted;
}

}  // namespace

std::uint64_t run_sync_deletions(const domain::KelmorClient& client, std::vector<ManifestItem> items,
                                 std::uint64_t batch_concurrency, BatchReport& report,
                                 const std::vector<std::string>& kept_entries,
                                 const handler_common::ProgressHandle& progress) {
  std::vector<std::string> kept;
  for (const auto& entry : kept_entries) kept.push_back(sync_delete_item_path(entry));
  std::stable_sort(items.begin(), items.end(), deeper_first);
  auto [folders, files] = partition_delete_extra_folder_items(std::move(items));
  std::uint64_t deleted = sync_delete_extraneous(client, std::move(files), batch_concurrency, report, kept, progress);
  std::stable_sort(folders.begin(), folders.end(), deeper_first);
  std::size_t start = 0;
  while (start < folders.size()) {
    const std::size_t depth = count_path_segments(sync_delete_item_path(folders[start].source));
    std::size_t end = start;
    while (end < folders.size() && count_path_segments(sync_delete_item_path(folders[end].source)) == depth) ++end;
    std::vector<ManifestItem> run(std::make_move_iterator(folders.begin() + start),
                                  std::make_move_iterator(folders.begin() + end));
    deleted += sync_delete_extraneous(client, std::move(run), batch_concurrency, report, kept, progress);
    start = end;
  }
  return deleted;
}

}  // namespace zib::kelmor::handler
