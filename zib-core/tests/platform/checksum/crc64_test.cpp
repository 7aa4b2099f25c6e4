/*
 * Checks the CRC-64 in three uses: over a whole input, streamed by passing the previous result
 * back in, and combined from the results of separate parts. Streaming and combining are both held
 * to the one-pass result over the same bytes.
 */
#include "platform/checksum/crc64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::platform {
namespace {

// Deterministic bytes that are not all alike.
std::string pattern(std::size_t length) {
  std::string bytes(length, '\0');
  std::uint32_t state = 0x12345678;
  for (auto& byte : bytes) {
    // The product wraps modulo 2^32. The top byte is taken because the low bits of such a
    // generator repeat after short periods.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(Crc64, MatchesKnownValues) {
  EXPECT_EQ(crc64("123456789"), 0x995dc9bbdf1939faULL);
  EXPECT_EQ(crc64(""), 0u);
  EXPECT_EQ(crc64("", 0x995dc9bbdf1939faULL), 0x995dc9bbdf1939faULL);
  // Zero bytes count too: inputs that differ just in their number of zeros must not collide here.
  EXPECT_NE(crc64(std::string(1, '\0')), crc64(std::string(2, '\0')));
}

TEST(Crc64, StreamsWithThePreviousValue) {
  const std::string data = pattern(100000);
  for (const std::size_t chunk : {1u, 3u, 4096u, 99999u}) {
    std::uint64_t running = 0;
    // substr() clamps the last piece: with a chunk of 99999, the second call gets the one byte
    // left.
    for (std::size_t i = 0; i < data.size(); i += chunk) running = crc64(std::string_view(data).substr(i, chunk), running);
    EXPECT_EQ(running, crc64(data)) << chunk;
  }
}

TEST(Crc64Combine, EqualsTheCrcOfTheConcatenation) {
  const std::string data = pattern(3 * 1024 * 1024 + 17);
  // The first and last splits leave one side empty.
  const std::size_t splits[] = {0, 1, 8, 9, 1000, 1024 * 1024, 2 * 1024 * 1024 + 5, data.size() - 1, data.size()};
  const std::uint64_t whole = crc64(data);
  for (const std::size_t split : splits) {
    const std::string_view a = std::string_view(data).substr(0, split);
    const std::string_view b = std::string_view(data).substr(split);
    EXPECT_EQ(crc64_combine(crc64(a), crc64(b), b.size()), whole) << split;
  }
}

TEST(Crc64Combine, MovesThroughHugeLengthsLikeRepeatedSteps) {
  // Moving through 2^k zero bytes twice equals moving through 2^(k+1),
  // up to the largest lengths (where the table of powers ends).
  const std::uint64_t crc = crc64("123456789");
  // Stops at k = 62, where `step << 1` is 2^63; one more doubling would shift the bit out and give
  // 0.
  for (int k = 0; k < 63; ++k) {
    const std::uint64_t step = std::uint64_t{1} << k;
    EXPECT_EQ(crc64_combine(crc64_combine(crc, 0, step), 0, step), crc64_combine(crc, 0, step << 1)) << k;
  }
  // The largest 64-bit length, reached in two moves, (most - 5) + 5, whose sum does not overflow.
  const std::uint64_t most = ~std::uint64_t{0};
  EXPECT_EQ(crc64_combine(crc64_combine(crc, 0, most - 5), 0, 5), crc64_combine(crc, 0, most));
}

TEST(Crc64Combine, HandlesEmptyPartsAndChains) {
  EXPECT_EQ(crc64_combine(0, 0, 0), 0u);
  EXPECT_EQ(crc64_combine(crc64("1234"), crc64(""), 0), crc64("1234"));
  EXPECT_EQ(crc64_combine(crc64(""), crc64("56789"), 5), crc64("56789"));
  EXPECT_EQ(crc64_combine(crc64("1234"), crc64("56789"), 5), 0x995dc9bbdf1939faULL);
  // Parts of a multipart upload joined one after another.
  const std::string data = pattern(5 * 65536 + 3);
  // Starts from 0, the CRC of no bytes, so the first part needs no special case. The data makes
  // six parts, the last of 3 bytes, which is why the real part size is passed.
  std::uint64_t joined = 0;
  for (std::size_t i = 0; i < data.size(); i += 65536) {
    const std::string_view part = std::string_view(data).substr(i, 65536);
    joined = crc64_combine(joined, crc64(part), part.size());
  }
  EXPECT_EQ(joined, crc64(data));
}

}  // namespace
}  // namespace zib::platform
