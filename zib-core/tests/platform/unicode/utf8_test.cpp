/*
 * Checks UTF-8 validation, the replacement of ill-formed bytes with U+FFFD, and the decoding and
 * encoding of single scalars, using byte sequences at the edges of the encoding rules.
 */
#include "platform/unicode/utf8.hpp"

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

TEST(Utf8, ValidatesWellFormedText) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The last case gives its length so that the NUL is part of the string; NUL is a valid one-byte
  // character.
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xE4\xB8\xAD\xE6\x96\x87", true},          // 中文
      {"\xF0\x9F\x98\x80", true},                  // emoji
      {"\xC3", false},                             // truncated
      {"\xC0\xAF", false},                         // overlong
      {"\xED\xA0\x80", false},                     // surrogate
      {"\xF4\x90\x80\x80", false},                 // above U+10FFFF
      {"\xFF", false},
      {std::string("a\0b", 3), true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, ReplacesEachIllFormedSubpart) {
  EXPECT_EQ(replace_invalid_utf8("ok"), "ok");
  // The literal is split because `b` is a hex digit and would otherwise become part of the \xFF
  // escape.
  EXPECT_EQ(replace_invalid_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  // A truncated three-byte sequence is one subpart, not two.
  EXPECT_EQ(replace_invalid_utf8("\xE4\xB8" "x"), "\xEF\xBF\xBD" "x");
  // C0 cannot start a sequence and AF cannot stand alone, so each byte gets its own replacement.
  EXPECT_EQ(replace_invalid_utf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(is_valid_utf8(replace_invalid_utf8("\xF0\x9F\x98")));
}

TEST(Utf8, DecodesAndEncodesScalars) {
  const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";
  // `offset` moves past each decoded scalar, here by 1, 2 and 4 bytes to 7. At the end of the text
  // the result is empty.
  std::size_t offset = 0;
  EXPECT_EQ(decode_utf8_scalar(text, offset), U'a');
  EXPECT_EQ(decode_utf8_scalar(text, offset), U'\u00E9');
  EXPECT_EQ(decode_utf8_scalar(text, offset), U'\U0001F600');
  EXPECT_EQ(offset, text.size());
  EXPECT_EQ(decode_utf8_scalar(text, offset), std::nullopt);

  std::string encoded;
  for (char32_t c : {U'a', U'\u00E9', U'\u4E2D', U'\U0001F600'}) append_utf8(encoded, c);
  EXPECT_EQ(encoded, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zib::platform
