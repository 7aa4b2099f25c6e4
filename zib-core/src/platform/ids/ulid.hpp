#pragma once

// ULIDs: 128-bit identifiers written as 26 upper-case Crockford base32
// characters (0123456789ABCDEFGHJKMNPQRSTVWXYZ), most significant first.
// The top 48 bits are milliseconds since the Unix epoch, the other 80
// random, so ids sort by creation time to the millisecond.

#include <cstdint>
#include <string>
#include <string_view>

namespace zib::platform {

// A fresh ULID from the wall clock (0 when it reads before the epoch) and
// 80 bits from the operating system's random source.
std::string new_ulid();

// The ULID of the given parts: `millis` keeps its low 48 bits; `random10`
// gives the 10 random bytes (missing bytes count as zero, extra ones are
// ignored).
std::string ulid_from_parts(std::uint64_t millis, std::string_view random10);

}  // namespace zib::platform
