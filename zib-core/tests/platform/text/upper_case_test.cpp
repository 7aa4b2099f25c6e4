#include "platform/text/upper_case.hpp"

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

std::string upper(char32_t scalar) {
  std::string out;
  append_upper_case(out, scalar);
  return out;
}

TEST(UpperCase, SimpleSpecialAndUnchangedMappings) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'a', "A"},
      {U'Z', "Z"},
      {U'7', "7"},
      {U'-', "-"},
      {0x00E9, "\xC3\x89"},                   // é → É
      {0x00DF, "SS"},                         // ß
      {0xFB03, "FFI"},                        // ﬃ
      {0x01C6, "\xC7\x84"},                   // ǆ → Ǆ, not the title case ǅ
      {0x0390, "\xCE\x99\xCC\x88\xCC\x81"},   // ΐ → three characters
      {0x1F80, "\xE1\xBC\x88\xCE\x99"},       // ᾀ → Ἀ Ι
      {0x1FAF, "\xE1\xBD\xAF\xCE\x99"},       // ᾯ → Ὧ Ι
      {0x4E2D, "\xE4\xB8\xAD"},               // 中 has no case
  };
  for (const auto& [scalar, expected] : cases) {
    EXPECT_EQ(upper(scalar), expected) << static_cast<unsigned>(scalar);
  }
}

}  // namespace
}  // namespace zib::platform
