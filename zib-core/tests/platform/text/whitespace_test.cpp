#include "platform/text/whitespace.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/unicode/utf8.hpp"

namespace zib::platform {
namespace {

std::string utf8_of(char32_t scalar) {
  std::string out;
  append_utf8(out, scalar);
  return out;
}

const char32_t kWhiteSpace[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

TEST(UnicodeWhitespace, KnowsEveryWhiteSpaceCharacter) {
  for (const char32_t c : kWhiteSpace) EXPECT_TRUE(is_unicode_whitespace(c)) << std::hex << static_cast<std::uint32_t>(c);
  const char32_t not_space[] = {0x00, 0x08, 0x0E, 0x1F, 'a', 0x84, 0x86, 0x9F, 0x1FFF,
                                0x200B, 0x200D, 0x2060, 0xFEFF, 0x180E, 0x3001, 0x10FFFF};
  for (const char32_t c : not_space) EXPECT_FALSE(is_unicode_whitespace(c)) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(TrimUnicodeWhitespace, TrimsBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const std::string nbsp = "\xC2\xA0";
  const std::string ideographic = "\xE3\x80\x80";
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"  \t\r\nvalue\n ", "value"},
      {nbsp + "value" + nbsp, "value"},
      {ideographic + "\xE4\xB8\xAD\xE6\x96\x87" + ideographic, "\xE4\xB8\xAD\xE6\x96\x87"},
      {" a b\xE3\x80\x80" "c ", "a b\xE3\x80\x80" "c"},  // inner white space stays
      {" \xC2\xA0\xE3\x80\x80\xE2\x80\xA8 ", ""},        // only white space
      {"\xE2\x80\x8Bvalue\xE2\x80\x8B", "\xE2\x80\x8Bvalue\xE2\x80\x8B"},  // zero-width space is kept
      {" \xFF ", "\xFF"},                                  // ill-formed bytes are kept
      {"\xC2 x", "\xC2 x"},
      {" cafe\xCC\x81 ", "cafe\xCC\x81"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_whitespace(c.text), c.trimmed) << c.text;
}

TEST(TrimUnicodeWhitespace, TrimsEachWhiteSpaceCharacterAndReturnsAViewIntoTheInput) {
  for (const char32_t c : kWhiteSpace) {
    const std::string text = utf8_of(c) + "x" + utf8_of(c);
    EXPECT_EQ(trim_unicode_whitespace(text), "x") << std::hex << static_cast<std::uint32_t>(c);
  }
  const std::string text = "\xE3\x80\x80 abc ";
  const std::string_view trimmed = trim_unicode_whitespace(text);
  EXPECT_EQ(trimmed.data(), text.data() + 4);
  EXPECT_EQ(trimmed.size(), 3u);
}

// Two ideas of "blank": a value a person gave is blank when only Unicode
// white space remains; bytes a format reads as ASCII know only isspace.
TEST(Blank, UnicodeForValuesAsciiForFormats) {
  struct Case {
    std::string text;
    bool unicode_blank;
    bool ascii_blank;
  };
  const Case cases[] = {
      {"", true, true},          {" \t\r\n\f", true, true},
      {"\v", true, false},  // vertical tab is Unicode white space only
      {"\xC2\xA0", true, false}, {" \xE3\x80\x80 ", true, false},
      {" x ", false, false},     {"\xE2\x80\x8B", false, false},  // zero-width space is not white space
      {"\xFF", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_blank(c.text), c.unicode_blank) << c.text;
    EXPECT_EQ(is_ascii_blank(c.text), c.ascii_blank) << c.text;
  }
  EXPECT_TRUE(is_absent_or_blank(std::nullopt));
  EXPECT_TRUE(is_absent_or_blank(std::string("\xC2\xA0")));
  EXPECT_FALSE(is_absent_or_blank(std::string("x")));
  EXPECT_EQ(trim_ascii_whitespace("\f a b\t\r\n"), "a b");
  EXPECT_EQ(trim_ascii_whitespace("\xC2\xA0"
                                  "a"),
            "\xC2\xA0"
            "a");
}

}  // namespace
}  // namespace zib::platform
