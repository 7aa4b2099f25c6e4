#pragma once

// Base64 in the standard alphabet (A-Z a-z 0-9 + /) with "=" padding, and
// the encoding in the URL-safe alphabet (A-Z a-z 0-9 - _) without padding.

#include <string>
#include <string_view>

#include "platform/base/expected.hpp"

namespace zib::platform {

std::string base64_encode(std::string_view bytes);

// Strict: the text must be whole groups of four standard characters, with
// "=" only as the last one or two, and unused bits of the last group zero.
// White space and URL-safe characters are refused. Errors name the fault.
Expected<std::string, std::string> base64_decode(std::string_view text);

std::string base64url_encode_nopad(std::string_view bytes);

}  // namespace zib::platform
