/*
 * Tells folders from files; a path ending in a slash is a folder whatever its type.
 */
#include "kelmor/src/handler/listing/listed_entries.hpp"

#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::handler {

bool is_folder_entry(const ListedFile& entry) {
  return entry.file_path.ends_with('/') || platform::ascii_lower(entry.file_type) == "folder";
}

}  // namespace zib::kelmor::handler
