#pragma once

// Server-side copy of one object to another: no object byte passes through
// the client. The source is pinned to the ETag of its HEAD
// ("x-zib-copy-source-if-match"). Small objects go as one copy request;
// large ones, or any non-empty object at or above the checkpoint threshold
// with checkpoints on, as a resumable multipart upload of concurrent
// part copies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/envelope.hpp"
#include "handler_common/range_parts.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/transfer/item_settings.hpp"

namespace zib::jovzib::handler::transfer {

struct CopyItem {
  std::string source;  // "zib://bucket/key", as the user wrote it
  std::string source_bucket;
  std::string source_key;
  std::string bucket;  // destination
  std::string key;
  TransferItemSettings settings;
};

struct CopyResult {
  bool skipped = false;
  bool multipart = false;
  std::uint32_t parts_sent = 0;
  std::optional<agent::Envelope> response;
};

// The headers of one part copy: the copy source, pinned to the ETag, and
// its byte range ("x-zib-copy-source-range") except on the compatibility
// set, whose query names the range instead.
HandlerResult<platform::HttpHeaders> part_copy_headers(const CopyItem& item, std::string_view etag,
                                                       const handler_common::RangePart& range);

// Copies only between buckets of one region: two different bucket names
// are looked up (source first) and their regions compared, an absent region
// counting as "". Equal names pass without a request. The refusal names
// the cp of the `command_set`.
HandlerResult<void> check_same_region(const infra::ZibClient& client, std::string_view source_bucket,
                                      std::string_view destination_bucket, agent::CommandSetKind command_set);

// The region rule, then the copy.
HandlerResult<CopyResult> copy_object_remote(const infra::ZibClient& client, const CopyItem& item);

}  // namespace zib::jovzib::handler::transfer
