#include "agent/request_id.hpp"

#include "platform/ids/ulid.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::agent {

namespace {

constexpr std::size_t kMaxRequestIdScalars = 256;

bool is_control(char32_t scalar) {
  return scalar <= 0x1F || (scalar >= 0x7F && scalar <= 0x9F);
}

// True when the text has at most the allowed number of scalars and no
// control character; false for ill-formed UTF-8 too.
bool is_acceptable_id(std::string_view text) {
  std::size_t offset = 0;
  std::size_t scalars = 0;
  while (offset < text.size()) {
    const auto scalar = platform::decode_utf8_scalar(text, offset);
    if (!scalar || is_control(*scalar)) return false;
    if (++scalars > kMaxRequestIdScalars) return false;
  }
  return true;
}

}  // namespace

std::string new_request_id() { return platform::new_ulid(); }

std::optional<std::string> sanitize_request_id(std::string_view id) {
  if (!platform::is_valid_utf8(id)) return std::nullopt;
  const std::string_view trimmed = platform::trim_unicode_whitespace(id);
  if (trimmed.empty() || !is_acceptable_id(trimmed)) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace zib::agent
