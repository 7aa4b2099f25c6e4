/*
 * Checks that a ULID's text is 48 bits of time followed by 80 random bits in base 32, and that its
 * text order follows time. Tests of ulid_from_parts pass fixed milliseconds and bytes, so the
 * exact text is known. Ids from new_ulid cannot be predicted, so one is bracketed between two
 * readings of now_millis after decode_time_prefix has read its time back, and others are compared
 * for order and uniqueness.
 */
#include "platform/ids/ulid.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace zib::platform {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Reads the 48-bit time back from the first ten characters.
std::uint64_t decode_time_prefix(const std::string& ulid) {
  std::uint64_t value = 0;
  // The most significant digit comes first. Ten digits hold 50 bits, so a 48-bit time leaves the
  // top two bits zero and the first digit is at most 7. A character outside the alphabet would add
  // npos and spoil the value.
  for (std::size_t i = 0; i < 10; ++i) value = value * 32 + kAlphabet.find(ulid[i]);
  return value;
}

std::uint64_t now_millis() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

TEST(Ulid, EncodesKnownParts) {
  EXPECT_EQ(ulid_from_parts(0, std::string(10, '\0')), "00000000000000000000000000");
  EXPECT_EQ(ulid_from_parts(0xFFFFFFFFFFFFULL, std::string(10, '\xFF')), "7ZZZZZZZZZZZZZZZZZZZZZZZZZ");
  // The time of the format's published example.
  EXPECT_EQ(ulid_from_parts(1469918176385ULL, std::string(10, '\0')).substr(0, 10), "01ARYZ6S41");
  // The random part starts at bit 79: its first byte 0x80 is character 10's top bit.
  EXPECT_EQ(ulid_from_parts(0, std::string("\x80") + std::string(9, '\0')), "0000000000G000000000000000");
  EXPECT_EQ(ulid_from_parts(0, std::string(9, '\0') + "\x01"), "00000000000000000000000001");
}

TEST(Ulid, ToleratesShortOrLongRandomParts) {
  EXPECT_EQ(ulid_from_parts(0, ""), "00000000000000000000000000");
  EXPECT_EQ(ulid_from_parts(0, std::string(12, '\xFF')), ulid_from_parts(0, std::string(10, '\xFF')));
  // Time bits beyond 48 are dropped.
  EXPECT_EQ(ulid_from_parts(1ULL << 48, ""), ulid_from_parts(0, ""));
}

TEST(Ulid, NewIdsHave26CrockfordCharactersAndTheCurrentTime) {
  const std::uint64_t before = now_millis();
  const std::string id = new_ulid();
  const std::uint64_t after = now_millis();
  ASSERT_EQ(id.size(), 26u);
  for (const char c : id) EXPECT_NE(kAlphabet.find(c), std::string_view::npos) << id;
  const std::uint64_t stamp = decode_time_prefix(id);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

TEST(Ulid, SortsByTime) {
  const std::string random(10, '\xFF');
  // The earlier id has the largest random part and the later one the smallest, so only the time
  // can decide the order.
  EXPECT_LT(ulid_from_parts(1000, random), ulid_from_parts(1001, std::string(10, '\0')));
  // The step carries into a new digit: 00ZZZZZZZZ becomes 0100000000.
  EXPECT_LT(ulid_from_parts(0xFFFFFFFFFFULL, random), ulid_from_parts(0x10000000000ULL, ""));
  const std::string earlier = new_ulid();
  // The pause gives the two ids different milliseconds; within one, the random parts could decide
  // the order.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  const std::string later = new_ulid();
  EXPECT_LT(earlier, later);
}

TEST(Ulid, ManyIdsAreDistinct) {
  std::set<std::string> seen;
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i) seen.insert(new_ulid());
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCount));
}

}  // namespace
}  // namespace zib::platform
