#include "platform/text/percent_encoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib::platform {
namespace {

// The query form of the sign-in token service: unreserved bytes, "+" for a
// space.
constexpr PercentEncodingRules kUnreservedWithPlus{.kept = "-._~", .space_as_plus = true};

TEST(PercentEncoding, EveryRuleSetOnTrickyTexts) {
  struct Case {
    std::string text;
    std::string component, path, form, unreserved_with_plus;
  };
  const std::vector<Case> cases = {
      {"", "", "", "", ""},
      {"a-z_0.9~", "a-z_0.9~", "a-z_0.9~", "a-z_0.9%7E", "a-z_0.9~"},
      {"a b+c", "a%20b%2Bc", "a%20b%2Bc", "a+b%2Bc", "a+b%2Bc"},
      {"dir/file", "dir%2Ffile", "dir/file", "dir%2Ffile", "dir%2Ffile"},
      {"//a//", "%2F%2Fa%2F%2F", "//a//", "%2F%2Fa%2F%2F", "%2F%2Fa%2F%2F"},
      {"*!'()", "%2A%21%27%28%29", "%2A%21%27%28%29", "*%21%27%28%29", "%2A%21%27%28%29"},
      {"100%", "100%25", "100%25", "100%25", "100%25"},
      {"%2F", "%252F", "%252F", "%252F", "%252F"},
      {"a b/\xC3\xA9\t", "a%20b%2F%C3%A9%09", "a%20b/%C3%A9%09", "a+b%2F%C3%A9%09", "a+b%2F%C3%A9%09"},
      {"\xE4\xB8\xAD/\xFF", "%E4%B8%AD%2F%FF", "%E4%B8%AD/%FF", "%E4%B8%AD%2F%FF", "%E4%B8%AD%2F%FF"},
      {std::string("a\0b", 3), "a%00b", "a%00b", "a%00b", "a%00b"},
      {"role_name=x&y", "role_name%3Dx%26y", "role_name%3Dx%26y", "role_name%3Dx%26y", "role_name%3Dx%26y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_encode(c.text, kUriComponent), c.component) << c.text;
    EXPECT_EQ(percent_encode(c.text, kUriPath), c.path) << c.text;
    EXPECT_EQ(percent_encode(c.text, kFormUrlencoded), c.form) << c.text;
    EXPECT_EQ(percent_encode(c.text, kUnreservedWithPlus), c.unreserved_with_plus) << c.text;
  }
}

// Each of the 256 bytes alone: only letters, digits and the rule set's own
// symbols stay, a space is "+" only where asked, every other byte is "%XX"
// in upper-case hex.
TEST(PercentEncoding, EveryByteAlone) {
  const std::string letters_and_digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  struct Rules {
    PercentEncodingRules rules;
    std::string stays;
    std::string space;
  };
  const std::vector<Rules> all = {
      {kUriComponent, letters_and_digits + "-._~", "%20"},
      {kUriPath, letters_and_digits + "-._~/", "%20"},
      {kFormUrlencoded, letters_and_digits + "*-._", "+"},
      {kUnreservedWithPlus, letters_and_digits + "-._~", "+"},
  };
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const auto& r : all) {
    for (int value = 0; value < 256; ++value) {
      const std::string byte(1, static_cast<char>(value));
      std::string expected = "%";
      expected += kHex[value / 16];
      expected += kHex[value % 16];
      if (r.stays.find(byte) != std::string::npos) expected = byte;
      if (value == ' ') expected = r.space;
      EXPECT_EQ(percent_encode(byte, r.rules), expected) << "byte " << value << " kept " << r.stays;
    }
  }
}

}  // namespace
}  // namespace zib::platform
