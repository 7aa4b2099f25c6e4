#pragma once

// The response information every drive answer record carries beside its
// JSON fields: the service request id, the visible headers and the status.
// It is never read from JSON; the answer decoder fills it after the read.

#include <cstdint>
#include <string>

#include "platform/http/http_headers.hpp"

namespace zib::kelmor::domain {

struct KelmorResponseMeta {
  std::string request_id;
  // One field per name, in name order; names are lower case.
  platform::HttpHeaders headers;
  std::uint16_t status_code = 0;
  bool operator==(const KelmorResponseMeta&) const = default;
};

}  // namespace zib::kelmor::domain
