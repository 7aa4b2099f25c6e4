/*
 * Builds the JSON rows for listed folders and files, evening out odd records on the way: a
 * negative size becomes 0 and a blank type becomes "file".
 */
#include "kelmor/src/handler/listing/listing_rows.hpp"

#include "handler_common/human_size.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::handler {

namespace {

// The JSON type follows the flag, text when human-readable and a number otherwise, so a consumer
// that does arithmetic must pass false.
nlohmann::json size_value(std::uint64_t size, bool human_readable) {
  if (human_readable) return handler_common::human_size(size, handler_common::SizeUnitCeiling::PiB);
  return size;
}

std::string file_type_or_file(const std::string& type) {
  return platform::is_blank(type) ? std::string("file") : type;
}

std::uint64_t non_negative(std::int64_t size) {
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

nlohmann::json listing_entry_row(const ListedFile& file, bool human_readable) {
  return nlohmann::json{{"file_path", file.file_path},
                        {"size", size_value(non_negative(file.size), human_readable)},
                        {"file_type", file_type_or_file(file.file_type)},
                        {"updated_at", file.updated_at},
                        {"is_folder", false}};
}

// The zero goes through size_value as well, so that a folder's size has the same JSON type as the
// file sizes beside it.
nlohmann::json file_row_value(const FolderEntry& folder, bool human_readable) {
  return nlohmann::json{{"file_path", folder.path},
                        {"size", size_value(0, human_readable)},
                        {"file_type", "folder"},
                        {"updated_at", folder.updated_at},
                        {"is_folder", true}};
}

// Takes no human-readable flag: the size of a match stays an integer in bytes.
nlohmann::json find_match_row(const ListedFile& file) {
  return nlohmann::json{{"file_path", file.file_path},
                        {"size", non_negative(file.size)},
                        {"file_type", file_type_or_file(file.file_type)},
                        {"storage_class", file.storage_class},
                        {"updated_at", file.updated_at},
                        {"is_folder", false},
                        {"etag", file.etag}};
}

}  // namespace zib::kelmor::handler
