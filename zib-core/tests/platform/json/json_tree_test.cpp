/*
 * Checks that read_json_tree keeps what a later message needs from JSON text: the kind of a value,
 * its byte range, its number as written, and repeated keys in order. A failed read carries a bare
 * message and a byte offset; json_error_at then needs the same text to turn that offset into a
 * line and column. The second argument of read_json_tree is the nesting depth it accepts.
 */
#include "platform/json/json_tree.hpp"

#include <string>

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

TEST(JsonTree, KeepsKindsPositionsAndRepeatedKeys) {
  const std::string text = "{\"a\": [1, -2, 1.5e3, \"s\", true, null],\n \"a\": 18446744073709551615}";
  auto tree = read_json_tree(text, 8);
  ASSERT_TRUE(tree) << tree.error().message;
  ASSERT_EQ(tree->members.size(), 2u);
  EXPECT_EQ(tree->members[0].key, "a");
  EXPECT_EQ(tree->members[1].key, "a");
  // Ranges are half open: key_end is one past the key's closing quote, as end is one past a
  // value's last byte. The second value therefore ends at text.size() - 1, where the closing brace
  // stands.
  EXPECT_EQ(tree->members[1].key_end, text.rfind("\"a\"") + 3);
  const JsonNode& array = tree->members[0].value;
  EXPECT_EQ(array.begin, text.find('['));
  EXPECT_EQ(array.end, text.find(']') + 1);
  EXPECT_EQ(array.items[0].kind, JsonNode::Kind::Unsigned);
  EXPECT_EQ(array.items[1].kind, JsonNode::Kind::Negative);
  EXPECT_EQ(array.items[1].negative, -2);
  EXPECT_EQ(array.items[1].begin, text.find("-2"));
  EXPECT_EQ(array.items[2].kind, JsonNode::Kind::Float);
  EXPECT_EQ(array.items[2].text, "1.5e3");
  EXPECT_EQ(array.items[2].end, text.find("e3") + 2);
  EXPECT_EQ(array.items[3].text, "s");
  EXPECT_EQ(array.items[3].begin, text.find("\"s\""));
  EXPECT_TRUE(array.items[4].boolean);
  EXPECT_EQ(array.items[5].kind, JsonNode::Kind::Null);
  EXPECT_EQ(tree->members[1].value.unsigned_value, 18446744073709551615ull);
  EXPECT_EQ(tree->members[1].value.end, text.size() - 1);
  EXPECT_EQ(tree->begin, 0u);
  EXPECT_EQ(tree->end, text.size());
}

TEST(JsonTree, KeepsIntegersExactAndLargerNumbersAsWritten) {
  // The third number is 2^64, one more than an unsigned 64-bit integer holds, so it becomes a
  // Float whose digits survive in text. Minus zero lands in Unsigned as 0, and 12.0 stays a Float
  // although its value is whole.
  auto tree = read_json_tree("[9223372036854775807, -9223372036854775808, 18446744073709551616, -0, 12.0]", 8);
  ASSERT_TRUE(tree) << tree.error().message;
  EXPECT_EQ(tree->items[0].unsigned_value, 9223372036854775807ull);
  EXPECT_EQ(tree->items[1].kind, JsonNode::Kind::Negative);
  EXPECT_EQ(tree->items[1].negative, INT64_MIN);
  EXPECT_EQ(tree->items[2].kind, JsonNode::Kind::Float);
  EXPECT_EQ(tree->items[2].text, "18446744073709551616");
  EXPECT_EQ(tree->items[3].kind, JsonNode::Kind::Unsigned);
  EXPECT_EQ(tree->items[3].unsigned_value, 0u);
  EXPECT_EQ(tree->items[4].kind, JsonNode::Kind::Float);
  EXPECT_EQ(tree->items[4].text, "12.0");
}

TEST(JsonTree, RefusesMarksTrailingTextAndDepth) {
  EXPECT_FALSE(read_json_tree("\xEF\xBB\xBF{}", 8));
  EXPECT_FALSE(read_json_tree("", 8));
  EXPECT_FALSE(read_json_tree("{} []", 8));
  EXPECT_FALSE(read_json_tree("\"\xff\"", 8));
  EXPECT_FALSE(read_json_tree("\"\\ud800\"", 8));
  EXPECT_TRUE(read_json_tree(" {} \n", 8));
  EXPECT_TRUE(read_json_tree("[[[]]]", 3));
  auto deep = read_json_tree("[[[[]]]]", 3);
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message, "recursion limit exceeded");
  // Offsets count from 0, so offset 3 is the fourth bracket, the first one past a limit of 3.
  EXPECT_EQ(deep.error().offset, 3u);

  struct Case {
    const char* text;
    const char* message;
    std::size_t offset;
  };
  // The offset names the offending byte after skipped whitespace, or the end of the text: {"a" 1}
  // fails at the 1, offset 5, and [1, fails at its length, 3.
  const Case cases[] = {
      {"\xEF\xBB\xBF{}", "expected value", 0},
      {"{} x", "trailing characters", 3},
      {"{}{}", "trailing characters", 2},
      {"[1,", "EOF while parsing a value", 3},
      {"{\"a\" 1}", "expected `:`", 5},
      {"[01]", "invalid number", 2},
  };
  for (const Case& c : cases) {
    auto failed = read_json_tree(c.text, 8);
    ASSERT_FALSE(failed) << c.text;
    EXPECT_EQ(failed.error().message, c.message) << c.text;
    EXPECT_EQ(failed.error().offset, c.offset) << c.text;
  }
}

TEST(JsonTree, PlacesErrorsByLineAndCharacter) {
  const std::string text = "{\n  \"\xC3\xA9\": x}";
  auto failed = read_json_tree(text, 8);
  ASSERT_FALSE(failed);
  const JsonError error = json_error_at(text, failed.error().offset, failed.error().message);
  // The x is at byte offset 10 but is the eighth character of its line: é takes two bytes and
  // counts as one column.
  EXPECT_EQ(error.message, "expected value at line 2 column 8");
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.column, 8u);
}

TEST(JsonTree, DescribesValuesForMessages) {
  auto tree = read_json_tree(R"([null, false, -1, 2, 0.5, "a\"b", [], {}])", 8);
  ASSERT_TRUE(tree);
  // Paired by index with the JSON list above, so a value added there needs its description at the
  // same place here.
  const char* expected[] = {"null",     "boolean `false`",  "integer `-1`", "integer `2`",
                            "floating point `0.5`", "string \"a\\\"b\"", "sequence", "map"};
  for (std::size_t i = 0; i < tree->items.size(); ++i)
    EXPECT_EQ(describe_json_value(tree->items[i]), expected[i]);
}

}  // namespace
}  // namespace zib::platform
