#include "platform/encoding/siphash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::platform {
namespace {

// The key 00 01 .. 0f of the reference vectors, as two little-endian words.
constexpr std::uint64_t kK0 = 0x0706050403020100ULL;
constexpr std::uint64_t kK1 = 0x0f0e0d0c0b0a0908ULL;

std::string counting_bytes(std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

TEST(SipHash, Siphash24MatchesTheReferenceVectors) {
  struct Case {
    std::size_t length;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {0, 0x726fdb47dd0e0e31ULL},
      {1, 0x74f839c593dc67fdULL},
      {8, 0x93f5f5799a932462ULL},   // exactly one whole word
      {15, 0xa129ca6149be45e5ULL},  // the example worked in the paper
      {63, 0x958a324ceb064572ULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(siphash24(kK0, kK1, counting_bytes(c.length)), c.expected) << c.length;
  }
}

TEST(SipHash, Siphash13HasItsOwnStableValues) {
  // Checked against a separate implementation written from the algorithm's
  // description (which also reproduces the SipHash-2-4 vectors above).
  EXPECT_EQ(siphash13(kK0, kK1, ""), 0xabac0158050fc4dcULL);
  EXPECT_EQ(siphash13(kK0, kK1, counting_bytes(15)), 0xd320d86d2a519956ULL);
  EXPECT_EQ(siphash13(kK0, kK1, "hello world"), 0xab492b52ffa74d7bULL);
  EXPECT_EQ(siphash13(kK0, kK1, counting_bytes(64)), 0xf17997ec4b4a6065ULL);
  EXPECT_NE(siphash13(kK0, kK1, counting_bytes(15)), siphash24(kK0, kK1, counting_bytes(15)));
}

TEST(SipHash, DependsOnKeyAndEveryByte) {
  const std::string message = "the same message";
  const std::uint64_t base = siphash13(kK0, kK1, message);
  EXPECT_NE(siphash13(kK0 ^ 1, kK1, message), base);
  EXPECT_NE(siphash13(kK0, kK1 ^ (1ULL << 63), message), base);
  std::string changed = message;
  changed.back() ^= 1;
  EXPECT_NE(siphash13(kK0, kK1, changed), base);
  // A trailing zero byte changes the length and so the hash.
  EXPECT_NE(siphash13(kK0, kK1, message + std::string(1, '\0')), base);
}

}  // namespace
}  // namespace zib::platform
