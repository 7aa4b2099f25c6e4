#pragma once

// Every version and delete marker under a prefix (ListObjectVersions), page
// after page, for callers that need the complete answer (rm --all-versions).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/domain/core/request_execution.hpp"

namespace zib::jovzib::domain {

struct VersionEntry {
  std::string key;
  std::string version_id;
  std::uint64_t size = 0;  // 0 for a delete marker or an entry that gives none

  auto operator<=>(const VersionEntry&) const = default;
};

struct VersionListing {
  std::vector<VersionEntry> entries;   // versions and delete markers, by key then version id
  std::vector<std::string> common_prefixes;  // sorted, each once
};

// Versions and delete markers are read under their plural and singular
// names (an XML answer names each element in the singular); entries without
// both a key and a version id are skipped. A truncated page without either
// next marker is the validation error "truncated ListObjectVersions response
// is missing pagination markers"; one that repeats the markers it was asked
// with is an error too, and so is one that lists a key or common prefix
// outside the prefix (handler_common::ListingScope).
ClientResult<VersionListing> list_all_object_versions(const ZibClient& client, std::string_view bucket,
                                                      const std::optional<std::string>& prefix,
                                                      const std::optional<std::string>& delimiter);

}  // namespace zib::jovzib::domain
