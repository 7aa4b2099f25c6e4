#pragma once

// How `ls` folds one listed page into files and folders.

#include <optional>
#include <string>
#include <vector>

#include "kelmor/src/handler/listing/listed_entries.hpp"

namespace zib::kelmor::handler {

struct FoldedPage {
  std::vector<ListedFile> files;
  std::vector<FolderEntry> folders;
};
// ls: page folders plus new folder markers; the marker of the listed
// folder itself and repeated folders dropped.
FoldedPage group_common_prefixes(std::vector<ListedFile> entries, std::vector<FolderEntry> folders,
                                 const std::optional<std::string>& prefix);

}  // namespace zib::kelmor::handler
