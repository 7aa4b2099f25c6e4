#include "kelmor/src/handler/high_level/sync_delete.hpp"

#include <algorithm>
#include <map>
#include <mutex>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/common/client_errors.hpp"
#include "kelmor/src/handler/common/targets.hpp"
#include "kelmor/src/handler/high_level/recursive_delete.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::kelmor::handler {
namespace {

constexpr std::string_view kFolderOperation = "delete-extra-folder";

bool is_remote(std::string_view text) { return text.size() >= 9 && text.substr(0, 9) == kKelmorScheme; }

std::size_t segment_count(const std::string& path) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) ++count;
    start = end + 1;
  }
  return count;
}

HighLevelResult<void> delete_entry(const domain::KelmorClient& client, const ManifestItem& item) {
  if (is_remote(item.source)) {
    if (item.operation == kFolderOperation) {
      auto uri = parse_kelmor_uri(item.source, false);
      if (!uri) return platform::Unexpected(uri.error());
      auto deleted = domain::delete_folder(
          client, domain::DeleteFolderInput{uri->instance, uri->space, trim_trailing_slashes(uri->path)});
      if (!deleted) return platform::Unexpected(map_client_error(deleted.error()));
      return {};
    }
    auto uri = parse_kelmor_file_uri(item.source);
    if (!uri) return platform::Unexpected(uri.error());
    auto deleted = domain::delete_file(client, domain::DeleteFileInput{uri->instance, uri->space, uri->path, std::nullopt});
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
  const std::size_t da = segment_count(pa), db = segment_count(pb);
  if (da != db) return da > db;
  if (pa.size() != pb.size()) return pa.size() > pb.size();
  return pa < pb;
}

}  // namespace

std::pair<std::vector<ManifestItem>, std::vector<ManifestItem>> partition_delete_extra_folder_items(
    std::vector<ManifestItem> items) {
  std::pair<std::vector<ManifestItem>, std::vector<ManifestItem>> out;
  for (auto& item : items) (item.operation == kFolderOperation ? out.first : out.second).push_back(std::move(item));
  return out;
}

std::string sync_delete_item_path(const std::string& source) {
  if (is_remote(source)) {
    auto uri = parse_kelmor_uri(source, true);
    return uri ? uri->path : std::string();
  }
  std::string path = source;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::uint64_t sync_delete_extraneous(const domain::KelmorClient& client, std::vector<ManifestItem> items,
                                     std::uint64_t batch_concurrency, BatchReport& report,
                                     std::vector<std::string>& kept) {
  std::mutex mutex;
  std::uint64_t deleted = 0;
  platform::BoundedTaskGroup<void> group(batch_concurrency);
  for (auto& item : items) {
    if (item.operation == kFolderOperation) {
      const std::string folder = trim_trailing_slashes(sync_delete_item_path(item.source));
      const bool holds_kept = std::any_of(kept.begin(), kept.end(), [&](const std::string& path) {
        return path_is_below(trim_trailing_slashes(path), folder);
      });
      if (holds_kept) {
        std::lock_guard lock(mutex);
        record_batch_skip(report, item.source, std::nullopt, item.operation);
        kept.push_back(folder);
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
    });
  }
  group.wait_all();
  return deleted;
}

std::uint64_t run_sync_deletions(const domain::KelmorClient& client, std::vector<ManifestItem> items,
                                 std::uint64_t batch_concurrency, BatchReport& report,
                                 const std::vector<std::string>& kept_entries) {
  std::vector<std::string> kept;
  for (const auto& entry : kept_entries) kept.push_back(sync_delete_item_path(entry));
  std::stable_sort(items.begin(), items.end(), deeper_first);
  auto [folders, files] = partition_delete_extra_folder_items(std::move(items));
  std::uint64_t deleted = sync_delete_extraneous(client, std::move(files), batch_concurrency, report, kept);
  std::stable_sort(folders.begin(), folders.end(), deeper_first);
  std::size_t start = 0;
  while (start < folders.size()) {
    const std::size_t depth = segment_count(sync_delete_item_path(folders[start].source));
    std::size_t end = start;
    while (end < folders.size() && segment_count(sync_delete_item_path(folders[end].source)) == depth) ++end;
    std::vector<ManifestItem> run(std::make_move_iterator(folders.begin() + start),
                                  std::make_move_iterator(folders.begin() + end));
    deleted += sync_delete_extraneous(client, std::move(run), batch_concurrency, report, kept);
    start = end;
  }
  return deleted;
}

}  // namespace zib::kelmor::handler
