#pragma once

// The flat rows that `ls` shows in table and CSV output (folders and files
// with the same columns) and the object of one `find` match.

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/listing/listed_entries.hpp"

namespace zib::kelmor::handler {

// {file_path, size, file_type, updated_at, is_folder: false}; the size as an
// integer, or its human-readable text.
nlohmann::json listing_entry_row(const ListedFile& file, bool human_readable);

// {file_path, size: 0 or "0 B", file_type: "folder", updated_at, is_folder: true}.
nlohmann::json file_row_value(const FolderEntry& folder, bool human_readable);

// {file_path, size, file_type, storage_class, updated_at, is_folder: false, etag}.
nlohmann::json find_match_row(const ListedFile& file);

}  // namespace zib::kelmor::handler
