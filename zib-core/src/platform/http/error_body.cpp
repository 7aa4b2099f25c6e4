#include "platform/http/error_body.hpp"

#include <algorithm>

#include "platform/http/body_limit.hpp"

namespace zib::platform {

bool has_error_body(int status) { return status >= 300; }

void ErrorBodyCollector::start(const HttpHeaders& headers) {
  announced_ = announced_body_length(headers);
  kept_.clear();
  received_ = 0;
  stopped_ = false;
}

Expected<void, std::string> ErrorBodyCollector::append(std::string_view chunk) {
  if (kept_.size() < kErrorBodyKept) {
    kept_.append(chunk.substr(0, static_cast<std::size_t>(kErrorBodyKept - kept_.size())));
  }
  received_ += chunk.size();
  // Reading bytes only to drop them pays while the connection can be kept
  // afterwards: not for a body announced longer than is drained.
  const bool drained = !announced_ || *announced_ <= kErrorBodyDrained;
  const bool enough = drained ? received_ > kErrorBodyDrained : received_ >= kErrorBodyKept;
  if (!enough) return {};
  stopped_ = true;
  return Unexpected("the error body was cut after " + std::to_string(kept_.size()) + " bytes");
}

}  // namespace zib::platform
