#pragma once

// The manifest row of one listed drive file.

#include <optional>
#include <string>

#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/listing/listed_entries.hpp"

namespace zib::kelmor::handler {

// The file's size (0 when negative), etag and crc64 when present.
ManifestItem new_listing_entry(std::string operation, std::string source,
                               std::optional<std::string> destination, const ListedFile& entry);

}  // namespace zib::kelmor::handler
