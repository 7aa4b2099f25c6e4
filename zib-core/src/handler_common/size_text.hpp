#pragma once

// Sizes written as text: digits and an optional unit B, K/KB/KiB, M/MB/MiB,
// G/GB/GiB or T/TB/TiB in any letter case, every unit a power of 1,024.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zib::handler_common {

// The byte count of `text`, white space around it and before the unit
// ignored; nullopt when it is no size or does not fit in 64 bits.
std::optional<std::uint64_t> parse_size_text(std::string_view text);

}  // namespace zib::handler_common
