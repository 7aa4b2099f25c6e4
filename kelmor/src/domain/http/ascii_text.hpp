#pragma once

// Small text helpers of the drive client: ASCII letter case (the platform's),
// trimming, the unsigned decimal numbers of headers, and control characters.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::domain {

using platform::ascii_iequals;
using platform::ascii_lower;

// Without leading and trailing ASCII white space.
std::string_view trim_ascii(std::string_view text);
bool is_ascii_blank(std::string_view text);

// Decimal digits with an optional leading "+", nothing else; none when the
// value does not fit 64 bits.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

// Whether the UTF-8 text holds a C0 or C1 control character (U+0000 to
// U+001F, U+007F to U+009F); `scalars` receives the number of characters.
bool has_control_character(std::string_view text, std::size_t* scalars = nullptr);

}  // namespace zib::kelmor::domain
