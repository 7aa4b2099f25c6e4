#pragma once

// Lower-case hex of a digest. platform_encoding links this library, so the
// digests carry their own small encoder instead of depending back on it.

#include <string>
#include <string_view>

namespace zib::platform::crypto_detail {

std::string lower_hex(std::string_view bytes);

}  // namespace zib::platform::crypto_detail
