/*
 * Checks how many terminal columns display_width counts for UTF-8 text: two for wide characters,
 * none for combining marks and controls, one for other characters. Bytes that do not form valid
 * UTF-8 count one column each.
 */
#include "platform/text/display_width.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::platform {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
  };
  // Some literals are split because a hex escape would swallow a following b as another digit.
  // Widths add up per code point: a, 中, b is 1 + 2 + 1, and the joined emoji pair is 2 + 0 + 2,
  // not the width of one combined picture.
  const Case cases[] = {
      {"empty", "", 0},
      {"ascii", "key size", 8},
      {"chinese", "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE4\xBB\xB6", 8},  // 中文文件
      {"mixed", "a\xE4\xB8\xAD" "b", 4},
      {"hangul", "\xEA\xB0\x80", 2},
      {"fullwidth latin", "\xEF\xBC\xA1", 2},                               // Ａ
      {"ideographic space", "\xE3\x80\x80", 2},
      {"emoji", "\xF0\x9F\x98\x80", 2},                                     // 😀
      {"precomposed accent", "caf\xC3\xA9", 4},
      {"combining accent", "cafe\xCC\x81", 4},                              // e + U+0301
      {"variation selector", "\xE2\x9D\xA4\xEF\xB8\x8F", 1},                // ❤ + U+FE0F
      {"zero-width space", "a\xE2\x80\x8B" "b", 2},
      {"zero-width joiner", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 4},
      {"byte order mark", "\xEF\xBB\xBF" "x", 1},
      {"tab and newline", "a\tb\n", 2},
      {"other controls", std::string("\x01\x1B\x7F", 3) + "\xC2\x85", 0},
      {"nul", std::string("a\0b", 3), 2},
      {"nbsp", "a\xC2\xA0" "b", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(display_width(c.text), c.width) << c.what;
}

TEST(DisplayWidth, CountsEachIllFormedByteAsOneColumn) {
  EXPECT_EQ(display_width("\xFF"), 1u);
  EXPECT_EQ(display_width("a\xFF\xFE" "b"), 4u);
  EXPECT_EQ(display_width("\xE4\xB8"), 2u);               // truncated 中
  // The two stray bytes count 1 each, then decoding resumes at the whole character for 2 more.
  EXPECT_EQ(display_width("\xE4\xB8" "\xE4\xB8\xAD"), 4u);  // truncated, then whole
  // These bytes would encode U+D800, which UTF-8 does not allow, so they count as three single
  // bytes.
  EXPECT_EQ(display_width("\xED\xA0\x80"), 3u);           // encoded surrogate
}

}  // namespace
}  // namespace zib::platform
