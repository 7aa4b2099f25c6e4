#pragma once

// The rules the drive client holds header values to. Its header fields are
// platform::HttpHeaders: every name it sets is lower case, and answers are
// taken in with their names lower-cased (platform::with_lower_case_names),
// so names read back from entries() are lower case.

#include <string_view>

#include "platform/http/http_headers.hpp"

namespace zib::kelmor::domain {

// The reason given when a header value to send or read is not visible text.
inline constexpr std::string_view kHeaderValueError = "failed to parse header value";

// True when every byte is visible ASCII (0x20 to 0x7E) or a tab.
bool is_visible_text(std::string_view value);

// The HTTP library's rule for request header values: no bytes 0x00-0x08,
// 0x0A-0x1F or 0x7F.
bool is_valid_header_value(std::string_view value);

}  // namespace zib::kelmor::domain
