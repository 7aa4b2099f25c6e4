#pragma once

// CRC-64/XZ: the ECMA-182 polynomial, reflected, initial value and final
// xor all ones. The check value of "123456789" is 0x995dc9bbdf1939fa.

#include <cstdint>
#include <string_view>

namespace zib::platform {

// The CRC of `data`. To checksum a stream chunk by chunk, pass the CRC of
// everything before as `previous` (0 for the first chunk).
std::uint64_t crc64(std::string_view data, std::uint64_t previous = 0);

// The CRC of A followed by B, from the CRC of A, the CRC of B and the
// length of B in bytes: lets parts checksummed apart (in parallel, or by
// the service) be joined without reading them again.
std::uint64_t crc64_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b);

}  // namespace zib::platform
