/*
 * Words the refusal of an oversized body and parses Content-Length strictly, so that a sign, a
 * blank or a list of values gives no length.
 */
#include "platform/http/body_limit.hpp"

#include <limits>

namespace zib::platform {

std::string body_too_large_message(std::uint64_t bytes) {
  return "response body too large: " + std::to_string(bytes) + " bytes";
}

std::optional<std::uint64_t> announced_body_length(const HttpHeaders& headers) {
  const auto value = headers.get("Content-Length");
  if (!value || value->empty()) return std::nullopt;
  std::uint64_t length = 0;
  for (const char c : *value) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests length * 10 + digit <= max without overflowing. After 1844674407370955161 a final 5
    // gives exactly the maximum, while a 6 is refused.
    if (length > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    length = length * 10 + digit;
  }
  return length;
}

}  // namespace zib::platform
