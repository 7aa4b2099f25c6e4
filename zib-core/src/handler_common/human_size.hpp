#pragma once

// Byte counts for people: "512 B" below 1,024, otherwise the count in the
// largest binary unit that keeps it below 1,024 (up to a ceiling), with two
// decimals: "1.50 KiB". The unit is chosen before rounding, so 1,048,575
// bytes show as "1024.00 KiB".

#include <cstdint>
#include <string>

namespace zib::handler_common {

// The largest unit a caller's output may use.
enum class SizeUnitCeiling { TiB, PiB, YiB };

std::string human_size(std::uint64_t bytes, SizeUnitCeiling ceiling);

}  // namespace zib::handler_common
