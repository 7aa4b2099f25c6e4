#pragma once

// SipHash keyed hashes with a 128-bit key given as two little-endian
// 64-bit halves (k0 from key bytes 0-7, k1 from bytes 8-15).
// SipHash-1-3 is the faster variant for hash tables; SipHash-2-4 is the
// original.

#include <cstdint>
#include <string_view>

namespace zib::platform {

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view data);
std::uint64_t siphash24(std::uint64_t k0, std::uint64_t k1, std::string_view data);

}  // namespace zib::platform
