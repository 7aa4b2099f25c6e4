/*
 * Collects the files and folders below a drive prefix, one round of folders at a time.
 * list_remote_files runs one list_level_into task per folder of the round; the tasks add files
 * straight to the shared index under one mutex and hand back child prefixes. Those are gathered
 * only after the whole round has ended, and form the next round. The index is sealed once no
 * listing can add to it any more, and ListedRemoteTree::file turns its entries back into file
 * records.
 */
#include "kelmor/src/handler/high_level/remote_listing.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "handler_common/page_markers.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/listed_page_scope.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::kelmor::handler {
namespace {

// The files of one page go into the shared index as the page comes, under
// `mutex`; the folder's child prefixes (ending with "/") are returned.
HighLevelResult<std::vector<std::string>> list_level_into(const domain::KelmorClient& client,
                                                          const std::string& instance, const std::string& space,
                                                          const std::string& prefix,
                                                          handler_common::SortedListingIndex& files,
                                                          std::mutex& mutex) {
  std::vector<std::string> prefixes;
  domain::ListFilesInput input = folder_level_request(instance, space, prefix);
  handler_common::PageMarkers followed("Kelmor ListFiles response");
  while (true) {
    auto page = domain::list_files(client, input);
    if (!page) return platform::Unexpected(map_client_error(page.error()));
    if (auto inside = check_listed_page(input, *page); !inside) return platform::Unexpected(std::move(inside).error());
    {
      // Only the index is shared; `prefixes` belongs to this call. The lock is free again while
      // the next page is fetched.
      std::lock_guard lock(mutex);
      for (const auto& file : page->files) {
        if (file.file_path == prefix) continue;  // the folder's own marker
        // A path ending with "/" stands for a folder: it is listed in the next round, not indexed
        // as a file.
        if (!file.file_path.empty() && file.file_path.back() == '/') {
          prefixes.push_back(file.file_path);
          continue;
        }
        files.add(file.file_path, file.etag,
                  {static_cast<std::uint64_t>(file.size), static_cast<std::uint64_t>(file.updated_at),
                   file.hash_crc64_ecma});
      }
    }
    for (auto& folder : page->folders) {
      if (folder.folder == prefix || folder.folder.empty()) continue;
      prefixes.push_back(ensure_trailing_slash(folder.folder));
    }
    if (!page->is_truncated || page->next_marker.empty()) break;
    if (auto fresh = followed.follow(page->next_marker); !fresh) return platform::Unexpected(std::move(fresh).error());
    input.marker = page->next_marker;
  }
  return prefixes;
}

}  // namespace

domain::FileInfo ListedRemoteTree::file(std::size_t index) const {
  const handler_common::ListingEntry entry = files.at(index);
  domain::FileInfo info;
  info.file_path = std::string(entry.key);
  info.etag = std::string(entry.tag);
  // The numbers come back in the order list_level_into stored them: size, update time, CRC-64. The
  // signed values went in as unsigned, and the casts turn them back.
  info.size = static_cast<std::int64_t>(entry.numbers[0]);
  info.updated_at = static_cast<std::int64_t>(entry.numbers[1]);
  info.hash_crc64_ecma = entry.numbers[2];
  return info;
}

HighLevelResult<ListedRemoteTree> list_remote_files(const domain::KelmorClient& client, const std::string& instance,
                                                    const std::string& space, const std::string& prefix,
                                                    std::uint64_t list_concurrency) {
  ListedRemoteTree tree;
  std::mutex mutex;  // the index, filled by the listings of one round
  std::vector<std::string> level{prefix};
  // Holds the prefixes already queued, the start included, so a folder named by both a marker file
  // and the folder list is walked once.
  std::set<std::string> seen{prefix};
  while (!level.empty()) {
    std::vector<std::optional<HighLevelResult<std::vector<std::string>>>> results;
    {
      platform::BoundedTaskGroup<HighLevelResult<std::vector<std::string>>> group(list_concurrency);
      for (const auto& folder : level) {
        group.spawn([&, folder](const platform::CancellationToken&) {
          return list_level_into(client, instance, space, folder, tree.files, mutex);
        });
      }
      results = group.wait_all();
    }
    std::vector<std::string> next;
    for (auto& result : results) {
      // One failed folder fails the whole listing: no partial tree is returned.
      if (!*result) return platform::Unexpected(result->error());
      for (auto& child : **result) {
        if (!seen.insert(child).second) continue;
        // The child "a/b/" goes on as the next prefix, while the folder list gets "a/b"; that copy
        // has to be taken before the move below.
        tree.folders.push_back(trim_trailing_slashes(child));
        next.push_back(std::move(child));
      }
    }
    level = std::move(next);
  }
  tree.files.seal();
  std::sort(tree.folders.begin(), tree.folders.end());
  return tree;
}

}  // namespace zib::kelmor::handler
