#pragma once

// The part numbers already uploaded to one multipart upload, read page after
// page (ListParts), so that a resumed upload or copy skips the parts done.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/request_execution.hpp"

namespace zib::jovzib::domain {

using PartNumberSet = std::unordered_set<std::uint32_t>;

// The query of one page: the upload id under "uploadId" with "max-parts"
// 1000 and the marker on the object-storage set; only "uploadID" on the
// compatibility set.
QueryMap build_list_parts_query(std::string_view upload_id, const std::optional<std::string>& marker,
                                bool internal_surface);

// Adds the part number of each record (part_number, part_id, PartNumber);
// records without a usable one are skipped.
void collect_part_numbers(const std::vector<nlohmann::json>& records, PartNumberSet& parts);

// Every part of the upload. A truncated page without a next marker is the
// validation error "truncated ListParts JSON response is missing next part
// marker", and one that repeats its marker is an error; on the compatibility set, which takes no marker, a truncated page
// is an error too rather than the same request sent again.
ClientResult<PartNumberSet> list_all_parts(const ZibClient& client, std::string_view bucket, std::string_view key,
                                           std::string_view upload_id, bool internal_surface);

}  // namespace zib::jovzib::domain
