#pragma once

// One byte range of a ranged download: a GET pinned to the object's ETag,
// streamed into its own part file, its length checked. A failed range
// leaves no part file behind.

#include <cstdint>
#include <filesystem>
#include <string>

#include "infra/client/zib_client.hpp"
#include "zib/src/handler/common/targets.hpp"

namespace zib::jovzib::handler::transfer {

struct RangeRequest {
  std::string bucket;
  std::string key;
  std::string etag;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // at least 1
  std::filesystem::path part_file;
};

// "bytes={first}-{last}", both inclusive.
std::string range_header_value(std::uint64_t offset, std::uint64_t length);

// The bytes written (equal to the length) or the last attempt's error.
HandlerResult<std::uint64_t> download_range_part(const infra::ZibClient& client, const RangeRequest& range);

}  // namespace zib::jovzib::handler::transfer
