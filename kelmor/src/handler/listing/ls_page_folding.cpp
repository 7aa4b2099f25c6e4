/*
 * Merges the folder records of a page with the folder markers found among its entries, comparing
 * paths without trailing slashes.
 */
#include "kelmor/src/handler/listing/ls_page_folding.hpp"

#include <set>
#include <utility>

#include "kelmor/src/handler/targets/targets.hpp"

namespace zib::kelmor::handler {

FoldedPage group_common_prefixes(std::vector<ListedFile> entries, std::vector<FolderEntry> folders,
                                 const std::optional<std::string>& prefix) {
  const std::string trimmed_prefix =
      prefix && !prefix->empty() ? trim_trailing_slashes(*prefix) : std::string();
  FoldedPage page;
  std::set<std::string> known;
  // Must run before the folders are moved into the page, which may leave the vector empty.
  for (const FolderEntry& folder : folders) known.insert(trim_trailing_slashes(folder.path));
  page.folders = std::move(folders);
  for (ListedFile& entry : entries) {
    if (!is_folder_entry(entry)) {
      page.files.push_back(std::move(entry));
      continue;
    }
    const std::string trimmed = trim_trailing_slashes(entry.file_path);
    // Without a prefix no folder is being listed, so no marker is dropped here.
    if (!trimmed_prefix.empty() && trimmed == trimmed_prefix) continue;
    if (!known.insert(trimmed).second) continue;
    // The marker's path is kept as listed, trailing slash included.
    page.folders.push_back(FolderEntry{entry.file_path, entry.updated_at});
  }
  return page;
}

}  // namespace zib::kelmor::handler
