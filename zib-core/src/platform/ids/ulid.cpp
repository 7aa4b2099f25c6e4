/*
 * Packs a millisecond timestamp and random bytes into 16 bytes and writes them as base32 text.
 * new_ulid gathers the two parts, ulid_from_parts lays them out with the time first, and
 * encode_crockford reads the result bit by bit.
 */
#include "platform/ids/ulid.hpp"

#include <array>
#include <chrono>

#include "platform/crypto/random.hpp"

namespace zib::platform {
namespace {

// The characters stand in ascending ASCII order, so comparing two ids as strings orders them like
// their values.
constexpr std::string_view kCrockfordAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kTimeBytes = 6;
constexpr std::size_t kRandomBytes = 10;
constexpr std::size_t kUlidLength = 26;

using UlidBytes = std::array<unsigned char, kTimeBytes + kRandomBytes>;

// Bit `index` of the 128-bit value, counted from the most significant.
unsigned bit_at(const UlidBytes& bytes, std::size_t index) {
  return (bytes[index / 8] >> (7 - index % 8)) & 1u;
}

// 26 characters of 5 bits cover 130 bits: the first character carries two
// leading zero bits and the top 3 bits of the value.
std::string encode_crockford(const UlidBytes& bytes) {
  std::string out;
  out.reserve(kUlidLength);
  for (std::size_t ch = 0; ch < kUlidLength; ++ch) {
    unsigned value = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      const std::size_t padded_index = ch * 5 + k;
      // Character 0 covers padded bits 0 to 4, that is two zeros and value bits 0 to 2, so it is
      // never above '7'. Character 25 ends at padded bit 129, value bit 127.
      const unsigned bit = padded_index < 2 ? 0u : bit_at(bytes, padded_index - 2);
      value = (value << 1) | bit;
    }
    out.push_back(kCrockfordAlphabet[value]);
  }
  return out;
}

std::uint64_t wall_clock_millis() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // A negative count would wrap to a huge number when made unsigned.
  return millis < 0 ? 0 : static_cast<std::uint64_t>(millis);
}

}  // namespace

std::string ulid_from_parts(std::uint64_t millis, std::string_view random10) {
  UlidBytes bytes{};
  for (std::size_t i = 0; i < kTimeBytes; ++i) {
    // Most significant byte first: the shifts run from 40 down to 0, and bits above the 48th are
    // never read.
    bytes[i] = static_cast<unsigned char>(millis >> (8 * (kTimeBytes - 1 - i)));
  }
  for (std::size_t i = 0; i < kRandomBytes && i < random10.size(); ++i) {
    bytes[kTimeBytes + i] = static_cast<unsigned char>(random10[i]);
  }
  return encode_crockford(bytes);
}

// Ids made within the same millisecond are ordered by their random bytes, not by creation.
std::string new_ulid() { return ulid_from_parts(wall_clock_millis(), random_bytes(kRandomBytes)); }

}  // namespace zib::platform
