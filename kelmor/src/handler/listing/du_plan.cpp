/*
 * Sorts one listed page into files to count and folders to descend into, giving a folder once per
 * page whether it arrives as a folder record or as a marker among the entries.
 */
#include "kelmor/src/handler/listing/du_plan.hpp"

#include <set>
#include <utility>

#include "kelmor/src/handler/targets/targets.hpp"

namespace zib::kelmor::handler {

RemotePageSplit plan_remote_folders(std::vector<ListedFile> entries,
                                    const std::vector<FolderEntry>& folders,
                                    std::string_view prefix) {
  const std::string current = trim_trailing_slashes(prefix);
  RemotePageSplit split;
  std::set<std::string> seen;
  const auto visit = [&](std::string_view path) {
    const std::string trimmed = trim_trailing_slashes(path);
    // Returning the listed folder itself would send the walk round in circles; trimming first
    // makes "a/b" and "a/b/" one folder.
    if (trimmed.empty() || trimmed == current || !seen.insert(trimmed).second) return;
    split.prefixes.push_back(trimmed + "/");
  };
  for (const FolderEntry& folder : folders) visit(folder.path);
  for (ListedFile& entry : entries) {
    if (is_folder_entry(entry)) {
      visit(entry.file_path);
    } else {
      split.files.push_back(std::move(entry));
    }
  }
  return split;
}

}  // namespace zib::kelmor::handler
