#pragma once

// How `du` walks a drive folder tree: the files of one listed page and the
// folders to visit next.

#include <string>
#include <string_view>
#include <vector>

#include "kelmor/src/handler/listing/listed_entries.hpp"

namespace zib::kelmor::handler {

struct RemotePageSplit {
  std::vector<ListedFile> files;
  std::vector<std::string> prefixes;  // each ending with one "/"
};
// du: the page's files and the folder prefixes to visit next.
RemotePageSplit plan_remote_folders(std::vector<ListedFile> entries,
                                    const std::vector<FolderEntry>& folders,
                                    std::string_view prefix);

}  // namespace zib::kelmor::handler
