/*
 * Recognises listed entries that stand for folders, by a trailing slash or a case-insensitive
 * "folder" type, and converts them to FolderEntry unless the path is empty or only slashes.
 */
#include "kelmor/src/handler/common/listed_entries.hpp"

#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::handler {

bool is_folder_entry(const ListedFile& entry) {
  return entry.file_path.ends_with('/') || platform::ascii_lower(entry.file_type) == "folder";
}

std::optional<FolderEntry> folder_marker_entry(const ListedFile& entry) {
  if (!is_folder_entry(entry)) return std::nullopt;
  if (entry.file_path.find_first_not_of('/') == std::string::npos) return std::nullopt;
  return FolderEntry{entry.file_path, entry.updated_at};
}

}  // namespace zib::kelmor::handler
