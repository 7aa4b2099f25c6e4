#include "kelmor/src/handler/high_level/recursive_delete.hpp"

#include <algorithm>
#include <map>
#include <mutex>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::kelmor::handler {
namespace {

std::size_t depth_of(std::string_view path) {
  return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1;
}

// Files and folders alike, without a trailing "/": the manifest writes the
// same text, so a run's report and manifest join on it.
std::string item_uri(const std::string& instance, const std::string& space, const PlannedDelete& item) {
  return "kelmor://" + instance + "/" + space + "/" + item.path;
}

// `emptied` tells whether this run deleted something below a folder: only
// then may the service have let the folder go with its last file.
HighLevelResult<void> delete_one(const domain::KelmorClient& client, const std::string& instance,
                                 const std::string& space, const PlannedDelete& item, bool emptied) {
  if (item.kind == PlannedDelete::Kind::Folder && emptied) {
    return delete_emptied_folder(client, instance, space, item.path);
  }
  if (item.kind == PlannedDelete::Kind::File) {
    auto deleted = domain::delete_file(client, domain::DeleteFileInput{instance, space, item.path, std::nullopt});
    if (!deleted) return platform::Unexpected(map_client_error(deleted.error()));
    return {};
  }
  auto deleted = domain::delete_folder(client, domain::DeleteFolderInput{instance, space, item.path});
  if (!deleted) return platform::Unexpected(map_client_error(deleted.error()));
  return {};
}

}  // namespace

HighLevelResult<void> delete_emptied_folder(const domain::KelmorClient& client, const std::string& instance,
                                            const std::string& space, const std::string& folder_path) {
  auto deleted = domain::delete_folder(client, domain::DeleteFolderInput{instance, space, folder_path});
  if (deleted) return {};
  auto error = map_client_error(deleted.error());
  // A folder that only existed through its files went with the last one.
  if (error.variant() == agent::CliErrorVariant::NotFound) return {};
  return platform::Unexpected(std::move(error));
}

bool path_is_below(std::string_view path, std::string_view folder) {
  if (folder.empty()) return !path.empty();
  return path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

HighLevelResult<std::vector<PlannedDelete>> list_recursive_delete_items(const domain::KelmorClient& client,
                                                                        const std::string& instance,
                                                                        const std::string& space,
                                                                        const std::string& folder_path,
                                                                        std::uint64_t list_concurrency) {
  const std::string folder = trim_trailing_slashes(folder_path);
  auto tree = list_remote_tree(client, instance, space, folder.empty() ? std::string() : folder + "/",
                               list_concurrency);
  if (!tree) return platform::Unexpected(tree.error());
  return tree_delete_items(*tree);
}

std::vector<PlannedDelete> tree_delete_items(const RemoteTree& tree) {
  std::vector<PlannedDelete> items;
  for (const auto& file : tree.files) items.push_back(PlannedDelete{PlannedDelete::Kind::File, file.file_path});
  for (const auto& child : tree.folders) items.push_back(PlannedDelete{PlannedDelete::Kind::Folder, child});
  return items;
}

std::vector<PlannedDelete> bottom_up_delete_plan(std::vector<PlannedDelete> listed, std::string_view folder_path) {
  add_unique_folder(listed, folder_path);
  sort_dedup_paths(listed);
  return listed;
}

namespace {

// True when a bottom-up delete leaves `item` in place: --include/--exclude
// leave it out, or it is a folder with one of the paths that stay (`kept`)
// below it.
bool bottom_up_keeps(const PlannedDelete& item, const Pattern& include, const Pattern& exclude,
                     const std::vector<std::string>& kept) {
  if (!filter_matches_entry(item, include, exclude)) return true;
  return item.kind == PlannedDelete::Kind::Folder &&
         std::any_of(kept.begin(), kept.end(), [&](const std::string& path) { return path_is_below(path, item.path); });
}

}  // namespace

std::vector<PlannedDelete> bottom_up_deletes(const std::vector<PlannedDelete>& plan, const Pattern& include,
                                             const Pattern& exclude) {
  // What a filter leaves out stays, and every folder above it with it.
  std::vector<std::string> filtered;
  for (const auto& item : plan) {
    if (!filter_matches_entry(item, include, exclude)) filtered.push_back(item.path);
  }
  std::vector<PlannedDelete> deleted;
  for (const auto& item : plan) {
    if (!bottom_up_keeps(item, include, exclude, filtered)) deleted.push_back(item);
  }
  return deleted;
}

void delete_items_bottom_up(const domain::KelmorClient& client, const std::string& instance,
                            const std::string& space, std::vector<PlannedDelete> items,
                            const Pattern& include, const Pattern& exclude, std::uint64_t batch_concurrency,
                            BatchReport& report, const handler_common::ProgressHandle& progress) {
  std::mutex mutex;
  // Paths of items that stay on the service: skipped or failed.
  std::vector<std::string> kept;
  // Paths of items this run deleted.
  std::vector<std::string> removed;
  // Tasks of the running level add to `kept` and `removed` meanwhile; the
  // levels below a folder have finished before its level starts.
  auto keeps = [&](const PlannedDelete& item) {
    std::lock_guard lock(mutex);
    return bottom_up_keeps(item, include, exclude, kept);
  };
  auto any_below = [&](const std::vector<std::string>& paths, const std::string& folder) {
    std::lock_guard lock(mutex);
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) { return path_is_below(path, folder); });
  };
  auto run = [&](const std::vector<PlannedDelete>& batch) {
    platform::BoundedTaskGroup<void> group(batch_concurrency);
    for (const auto& item : batch) {
      const std::string uri = item_uri(instance, space, item);
      const std::string operation = item.kind == PlannedDelete::Kind::File ? "delete_file" : "delete_folder";
      if (keeps(item)) {
        std::lock_guard lock(mutex);
        record_batch_skip(report, uri, std::nullopt, operation);
        kept.push_back(item.path);
        progress_inc_one(progress);
        continue;
      }
      const bool emptied = item.kind == PlannedDelete::Kind::Folder && any_below(removed, item.path);
      group.spawn([&, item, uri, operation, emptied](const platform::CancellationToken&) {
        auto deleted = delete_one(client, instance, space, item, emptied);
        std::lock_guard lock(mutex);
        if (deleted) {
          record_batch_success(report, uri, std::nullopt, operation);
          removed.push_back(item.path);
        } else {
          record_batch_failure(report, uri, std::nullopt, operation, deleted.error());
          kept.push_back(item.path);
        }
        progress_inc_one(progress);
      });
    }
    group.wait_all();
  };

  std::vector<PlannedDelete> files;
  std::map<std::size_t, std::vector<PlannedDelete>, std::greater<>> folders_by_depth;
  for (auto& item : items) {
    if (item.kind == PlannedDelete::Kind::File) {
      files.push_back(std::move(item));
    } else {
      folders_by_depth[depth_of(item.path)].push_back(std::move(item));
    }
  }
  run(files);
  for (auto& [depth, level] : folders_by_depth) run(level);
}

}  // namespace zib::kelmor::handler
