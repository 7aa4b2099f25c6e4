#pragma once

// The ways this build computes CRC-64/XZ: the byte table of liblzma, which
// runs everywhere, and folding with carry-less multiplication, faster where
// the processor has it (PCLMULQDQ on 16-byte registers; VPCLMULQDQ with
// AVX2 on 32-byte registers, twice the work per instruction). All take and
// return finished CRCs as crc64() does, so they are interchangeable;
// crc64() picks the fastest supported one once per process.

#include <cstdint>
#include <string_view>

namespace zib::platform::crc64_detail {

std::uint64_t crc64_by_table(std::string_view data, std::uint64_t previous);

// Whether this processor can run crc64_by_folding, crc64_by_wide_folding.
bool folding_supported();
bool wide_folding_supported();

// Only to be called where the matching *_supported() holds.
std::uint64_t crc64_by_folding(std::string_view data, std::uint64_t previous);
std::uint64_t crc64_by_wide_folding(std::string_view data, std::uint64_t previous);

}  // namespace zib::platform::crc64_detail
