#pragma once

#include <string>
#include <string_view>

#include "platform/base/expected.hpp"

namespace zib::platform {

// Two lower-case hex digits per byte.
std::string hex_encode(std::string_view bytes);

// The bytes that `hex` spells, digits in either case. Fails on an odd
// number of digits or a character that is no hex digit.
Expected<std::string, std::string> hex_decode(std::string_view hex);

}  // namespace zib::platform
