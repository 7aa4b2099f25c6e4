/*
 * Checks that text is cut by characters and not bytes, so a multibyte character is never split.
 */
#include "zib/src/domain/core/listing_document.hpp"

#include <string>

#include <gtest/gtest.h>

namespace zib::jovzib::domain {
namespace {

TEST(FirstCharacters, CountsCharactersNotBytes) {
  EXPECT_EQ(first_characters("", 200), "");
  EXPECT_EQ(first_characters("abc", 2), "ab");
  // Three characters here take 1 + 2 + 3 bytes, so six bytes are kept.
  EXPECT_EQ(first_characters("a\xC3\xA9\xE4\xB8\xAD" "b", 3), "a\xC3\xA9\xE4\xB8\xAD");
  // An ill-formed byte counts as one character.
  EXPECT_EQ(first_characters("\xff\xfe" "abc", 3), "\xff\xfe" "a");
  EXPECT_EQ(first_characters("\xF0\x9F\x98\x80", 1), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zib::jovzib::domain
