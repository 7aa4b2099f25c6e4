#pragma once

#include <string>
#include <string_view>

namespace zib::platform {

// HMAC-SHA256 of `data` under `key` (any length; keys longer than the
// 64-byte block are hashed first): the raw 32 bytes, or their 64
// lower-case hex digits.
std::string hmac_sha256(std::string_view key, std::string_view data);
std::string hmac_sha256_hex(std::string_view key, std::string_view data);

}  // namespace zib::platform
