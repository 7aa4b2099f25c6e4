#pragma once

// The response information every drive answer record carries beside its
// JSON fields: the service request id, the visible headers and the status.
// It is never read from JSON; the answer decoder fills it after the read.

#include <cstdint>
#include <map>
#include <string>

namespace zib::kelmor::domain {

struct KelmorResponseMeta {
  std::string request_id;
  std::map<std::string, std::string> headers;
  std::uint16_t status_code = 0;
  bool operator==(const KelmorResponseMeta&) const = default;
};

}  // namespace zib::kelmor::domain
