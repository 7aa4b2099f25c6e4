/*
 * Builds one manifest row from a listed file, moving in the texts it is given and copying the
 * file's details.
 */
#include "kelmor/src/handler/batch/manifest_rows.hpp"

#include <utility>

#include "kelmor/src/handler/targets/local_paths.hpp"

namespace zib::kelmor::handler {

ManifestItem new_listing_entry(std::string operation, std::string source,
                               std::optional<std::string> destination, const ListedFile& entry) {
  ManifestItem item;
  item.operation = std::move(operation);
  item.source = std::move(source);
  item.destination = std::move(destination);
  item.size = non_negative_count(entry.size);
  // An empty etag or a crc64 of 0 is taken as not reported, and the row's field is left untouched.
  if (!entry.etag.empty()) item.etag = entry.etag;
  if (entry.crc64 != 0) item.crc64 = entry.crc64;
  return item;
}

}  // namespace zib::kelmor::handler
