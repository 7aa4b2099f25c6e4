#pragma once

// The drive's file record as the common layer reads it (ListedFile, which
// its callers fill), a folder seen in a listing, and the test that tells a
// folder marker from a file.

#include <cstdint>
#include <string>

namespace zib::kelmor::handler {

// The fields of a listed drive file that the common layer reads.
struct ListedFile {
  std::string file_path;
  std::string file_type;
  std::int64_t size = 0;
  std::string etag;
  std::uint64_t crc64 = 0;        // 0: absent
  std::int64_t updated_at = 0;    // ms since the epoch; 0 or less: missing
  std::string storage_class;

  bool operator==(const ListedFile&) const = default;
};

struct FolderEntry {
  std::string path;
  std::int64_t updated_at = 0;

  bool operator==(const FolderEntry&) const = default;
};

// A path ending with "/" or a record of type "folder" (any case).
bool is_folder_entry(const ListedFile& entry);

}  // namespace zib::kelmor::handler
