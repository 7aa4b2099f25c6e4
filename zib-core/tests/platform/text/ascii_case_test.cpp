/*
 * Checks that case conversion, comparison and prefix matching treat A-Z and a-z alone as letters
 * and pass other bytes through, so UTF-8 text is kept intact.
 */
#include "platform/text/ascii_case.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace zib::platform {
namespace {

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  // Full Unicode rules would lowercase the Kelvin sign to a plain k.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      // text, lower, upper
      {"Content-Type", "content-type", "CONTENT-TYPE"},
      {"@[`{09_", "@[`{09_", "@[`{09_"},  // the neighbours of A-Z and a-z
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9"},  // É and é are kept
      {"\xE2\x84\xAA", "\xE2\x84\xAA", "\xE2\x84\xAA"},  // the Kelvin sign stays
      {"", "", ""},
  };
  for (const auto& [text, lower, upper] : cases) {
    EXPECT_EQ(ascii_lower(text), lower) << text;
    EXPECT_EQ(ascii_upper(text), upper) << text;
  }
}

TEST(AsciiCase, ComparesAndMatchesPrefixesInAnyAsciiCase) {
  EXPECT_TRUE(ascii_iequals("Bearer", "bEARER"));
  EXPECT_FALSE(ascii_iequals("bearer", "bearers"));
  // É and é differ only in bit 0x20 of their second byte, 89 against A9, just as ASCII cases do,
  // so folding by that bit alone would wrongly match them.
  EXPECT_FALSE(ascii_iequals("\xC3\x89", "\xC3\xA9"));
  EXPECT_TRUE(ascii_istarts_with("Bytes 0-9/10", "bytes"));
  EXPECT_FALSE(ascii_istarts_with("byte", "bytes"));
  static_assert(ascii_lower('Q') == 'q' && ascii_upper('q') == 'Q');
}

}  // namespace
}  // namespace zib::platform
