/*
 * Checks the readers that turn text from requests and XML answers into numbers, booleans and
 * strings. Each reader writes through its first argument and returns a status that is empty on
 * success and holds a message on failure, so EXPECT_FALSE on a status means the read worked.
 */
#include "zib/src/domain/core/field_values.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib::domain {
namespace {

TEST(UnsignedText, DigitsWithAnOptionalPlusWithinTheWidth) {
  struct Case {
    const char* text;
    UnsignedType type;
    std::uint64_t value;  // when `failure` is empty
    std::string failure;
  };
  // Leading zeros and one plus are accepted, but spaces, signs without digits and fractions are
  // not. The limits are tested on both sides: 4294967295 fits 32 bits and 4294967296 does not.
  const std::vector<Case> cases = {
      {"0", kU32, 0, ""},
      {"+5", kU32, 5, ""},
      {"007", kU32, 7, ""},
      {"4294967295", kU32, 4294967295u, ""},
      {"4294967296", kU32, 0, "number too large to fit in target type"},
      {"18446744073709551615", kU64, 18446744073709551615ull, ""},
      {"18446744073709551616", kU64, 0, "number too large to fit in target type"},
      {"", kU32, 0, "cannot parse integer from empty string"},
      {"+", kU32, 0, "invalid digit found in string"},
      {"-1", kU32, 0, "invalid digit found in string"},
      {"1 ", kU32, 0, "invalid digit found in string"},
      {"1.0", kU64, 0, "invalid digit found in string"},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 0;
    const ReadStatus status = parse_unsigned_text(value, c.text, c.type);
    EXPECT_EQ(status ? status->message : "", c.failure) << c.text;
    // After a failure the output value is not checked, so callers should not count on it.
    if (!status) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(BooleanWord, OnlyTheListedWords) {
  for (const char* word : {"true", "True", "TRUE", "t", "1", "yes", "Yes", "YES", "y"}) {
    // Starts at the opposite value, so the test fails if the reader reports success without
    // writing.
    bool value = false;
    EXPECT_FALSE(parse_boolean_word(value, word)) << word;
    EXPECT_TRUE(value) << word;
  }
  for (const char* word : {"false", "False", "FALSE", "f", "0", "no", "No", "NO", "n"}) {
    bool value = true;
    EXPECT_FALSE(parse_boolean_word(value, word)) << word;
    EXPECT_FALSE(value) << word;
  }
  // Case is not folded: `y` is accepted above, yet `Y` and `tRUE` are refused, and so is a leading
  // space.
  for (const char* word : {"", "on", "off", "tRUE", "Y", "N", "2", " true"}) {
    bool value = false;
    EXPECT_TRUE(parse_boolean_word(value, word)) << word;
  }
}

TEST(XmlText, ResolvesReferencesKeepsCdataAndRefusesChildren) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(
      "<r><a>\n  x &amp; &#x4E2D; &lt;y&gt;  \n</a><b><![CDATA[ <raw> ]]></b><c/><d>t<e/></d></r>"));
  const pugi::xml_node root = document.first_child();
  std::string text;
  EXPECT_FALSE(read_xml_text(text, root.child("a")));
  // Outer white space is trimmed and the numeric reference becomes the three UTF-8 bytes of
  // U+4E2D. The CDATA text below keeps its spaces.
  EXPECT_EQ(text, "x & \xE4\xB8\xAD <y>");
  EXPECT_FALSE(read_xml_text(text, root.child("b")));
  EXPECT_EQ(text, " <raw> ");
  EXPECT_FALSE(read_xml_text(text, root.child("c")));
  // An empty element overwrites the text left by the previous read.
  EXPECT_EQ(text, "");
  const ReadStatus nested = read_xml_text(text, root.child("d"));
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->message, "invalid type: map, expected a string");
}

TEST(XmlNames, LocalNameDropsThePrefix) {
  EXPECT_EQ(local_name("ns:Key"), "Key");
  EXPECT_EQ(local_name("Key"), "Key");
}

}  // namespace
}  // namespace zib::jovzib::domain
