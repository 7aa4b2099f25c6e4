#pragma once

// The unsigned decimal numbers of the drive service's header fields.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zib::kelmor::domain {

// Decimal digits with an optional leading "+", nothing else; none when the
// value does not fit 64 bits.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

}  // namespace zib::kelmor::domain
