/*
 * Checks that hex encoding writes lower case, that decoding takes either case, and that malformed
 * text gives an error naming its cause.
 */
#include "platform/encoding/hex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::platform {
namespace {

TEST(Hex, EncodesInLowerCase) {
  EXPECT_EQ(hex_encode(""), "");
  // The explicit length is needed because the literal starts with a zero byte.
  EXPECT_EQ(hex_encode(std::string("\x00\x01\x7F\x80\xAB\xFF", 6)), "00017f80abff");
}

TEST(Hex, DecodesEitherCaseAndRoundTrips) {
  auto decoded = hex_decode("00017F80abFf");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, std::string("\x00\x01\x7F\x80\xAB\xFF", 6));
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  auto round = hex_decode(hex_encode(bytes));
  ASSERT_TRUE(round);
  EXPECT_EQ(*round, bytes);
  EXPECT_EQ(hex_decode("").value(), "");
}

TEST(Hex, RejectsOddLengthsAndNonDigits) {
  struct Case {
    const char* text;
    // Offsets count from 0 and name the first bad character: "zz00" has two and reports 0. The
    // offset cases have even lengths, so only the character can be at fault.
    const char* message_part;
  };
  const Case cases[] = {
      {"abc", "odd number"},
      {"0g", "offset 1"},
      {"zz00", "offset 0"},
      {"00 1", "offset 2"},
      {"0x00", "offset 1"},
  };
  for (const auto& c : cases) {
    auto decoded = hex_decode(c.text);
    ASSERT_FALSE(decoded) << c.text;
    EXPECT_NE(decoded.error().find(c.message_part), std::string::npos) << decoded.error();
  }
}

}  // namespace
}  // namespace zib::platform
