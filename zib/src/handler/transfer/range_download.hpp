#pragma once

// One byte range of a ranged download: a GET pinned to the object's ETag,
// its body written in place at the range's offset of the download's data
// file, its length checked and its CRC-64 kept.

#include <cstdint>
#include <string>

#include "handler_common/range_data_file.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler::transfer {

struct RangeRequest {
  std::string bucket;
  std::string key;
  std::string etag;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // at least 1
};

// "bytes={first}-{last}", both inclusive.
std::string range_header_value(std::uint64_t offset, std::uint64_t length);

// The range's CRC-64 once all its bytes are written, or the last attempt's
// error; every attempt restarts the writer.
HandlerResult<std::uint64_t> download_range_part(const infra::ZibClient& client, const RangeRequest& range,
                                                 handler_common::RangeWriter& writer);

}  // namespace zib::jovzib::handler::transfer
