/*
 * Checks base64 in its two forms: the standard alphabet with padding, encoded and decoded, and the
 * URL-safe alphabet without padding, encoded only. Decoding is strict, so each text has one
 * accepted spelling, and a failure carries a message instead of a partial result.
 */
#include "platform/encoding/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::platform {
namespace {

// Built byte by byte because a plain C string literal would end at the leading zero byte.
std::string all_byte_values() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

// RFC 4648 section 10.
TEST(Base64, EncodesAndDecodesTheRfcVectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(plain), encoded);
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << encoded << ": " << decoded.error();
    EXPECT_EQ(*decoded, plain);
  }
}

TEST(Base64, UsesTheStandardAlphabetAndRoundTripsEveryByte) {
  // The 24 bits of FB FF BF split into the values 62, 63, 62, 63, the two places where the
  // standard and URL-safe alphabets differ.
  EXPECT_EQ(base64_encode("\xFB\xFF\xBF"), "+/+/");
  const std::string bytes = all_byte_values();
  // The lengths are 0, 37, 74 and so on up to 222. As 37 leaves 1 when divided by 3, they pass
  // through no padding, two signs and one sign in turn.
  for (std::size_t length = 0; length <= bytes.size(); length += 37) {
    const std::string part = bytes.substr(0, length);
    auto decoded = base64_decode(base64_encode(part));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, part);
  }
}

TEST(Base64, RejectsMalformedText) {
  // In "Zh==" the h stands for 33, binary 100001. Its low four bits belong to no byte and must be
  // zero, or "Zg==" and "Zh==" would both decode to "f".
  const char* bad[] = {
      "Zg",        // missing padding
      "Zg=",       // short padding
      "Zm9v Yg==", // white space
      "Zm9vYg==\n",
      "Zm-_",      // URL-safe characters
      "Z===",      // too much padding
      "====",
      "Zg==Zg==",  // padding in the middle
      "Zm=v",
      "Zh==",      // unused bits set
      "Zm9=",
      "Zm9v\xC3\xA9==",
  };
  for (const char* text : bad) {
    auto decoded = base64_decode(text);
    ASSERT_FALSE(decoded) << text;
    EXPECT_NE(decoded.error().find("invalid base64"), std::string::npos);
  }
}

TEST(Base64, ErrorNamesTheOffsetOfABadCharacter) {
  // "Zm9v" takes offsets 0 to 3, so the star sits at offset 4.
  auto decoded = base64_decode("Zm9v*g==");
  ASSERT_FALSE(decoded);
  EXPECT_NE(decoded.error().find("offset 4"), std::string::npos) << decoded.error();
}

TEST(Base64Url, EncodesWithoutPaddingInTheUrlSafeAlphabet) {
  EXPECT_EQ(base64url_encode_nopad(""), "");
  EXPECT_EQ(base64url_encode_nopad("f"), "Zg");
  EXPECT_EQ(base64url_encode_nopad("fo"), "Zm8");
  EXPECT_EQ(base64url_encode_nopad("foobar"), "Zm9vYmFy");
  EXPECT_EQ(base64url_encode_nopad("\xFB\xFF\xBF"), "-_-_");
  // 32 random bytes make the 43-character bearer tokens.
  EXPECT_EQ(base64url_encode_nopad(std::string(32, '\xAB')).size(), 43u);
}

}  // namespace
}  // namespace zib::platform
