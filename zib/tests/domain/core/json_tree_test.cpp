/*
 * Checks the JSON reader that keeps source positions, and the value descriptions used in messages.
 * Object members stay in source order in parallel lists of keys, key ends and items, so repeated
 * keys survive.
 */
#include "zib/src/domain/core/json_tree.hpp"

#include <string>

#include <gtest/gtest.h>

namespace zib::jovzib::domain {
namespace {

TEST(JsonTree, KeepsKindsPositionsAndRepeatedKeys) {
  const std::string text = "{\"a\": [1, -2, 1.5e3, \"s\", true, null],\n \"a\": 18446744073709551615}";
  auto tree = read_json_tree(text, 8);
  ASSERT_TRUE(tree) << tree.error().message;
  ASSERT_EQ(tree->keys.size(), 2u);
  EXPECT_EQ(tree->keys[0], "a");
  // End positions are inclusive: a key ends at its closing quote, an array at its bracket and a
  // number at its last digit.
  EXPECT_EQ(tree->key_ends[1], text.rfind("\"a\"") + 2);
  const JsonNode& array = tree->items[0];
  EXPECT_EQ(array.begin, text.find('['));
  EXPECT_EQ(array.end, text.find(']'));
  EXPECT_EQ(array.items[0].kind, JsonNode::Kind::Unsigned);
  EXPECT_EQ(array.items[1].negative, -2);
  EXPECT_EQ(array.items[2].text, "1.5e3");
  EXPECT_EQ(array.items[2].end, text.find("e3") + 1);
  EXPECT_EQ(array.items[3].text, "s");
  EXPECT_TRUE(array.items[4].boolean);
  EXPECT_EQ(array.items[5].kind, JsonNode::Kind::Null);
  EXPECT_EQ(tree->items[1].unsigned_value, 18446744073709551615ull);
  EXPECT_EQ(tree->items[1].end, text.size() - 2);
  EXPECT_EQ(tree->end, text.size() - 1);
}

TEST(JsonTree, RefusesMarksTrailingTextAndDepth) {
  // A byte order mark, empty input, a second value and a byte that is not UTF-8 are refused; white
  // space around the value is not.
  EXPECT_FALSE(read_json_tree("\xEF\xBB\xBF{}", 8));
  EXPECT_FALSE(read_json_tree("", 8));
  EXPECT_FALSE(read_json_tree("{} []", 8));
  EXPECT_FALSE(read_json_tree("\"\xff\"", 8));
  EXPECT_TRUE(read_json_tree(" {} \n", 8));
  EXPECT_TRUE(read_json_tree("[[[]]]", 3));
  // With a limit of 3 the fourth bracket, at offset 3 counted from 0, is the one reported.
  auto deep = read_json_tree("[[[[]]]]", 3);
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message, "recursion limit exceeded");
  EXPECT_EQ(deep.error().offset, 3u);
}

TEST(JsonTree, DescribesValuesForMessages) {
  auto tree = read_json_tree(R"([null, false, -1, 2, 0.5, "a\"b", [], {}])", 8);
  ASSERT_TRUE(tree);
  // Strings are escaped again for display, and numbers keep their source spelling.
  const char* expected[] = {"null",     "boolean `false`",  "integer `-1`", "integer `2`",
                            "floating point `0.5`", "string \"a\\\"b\"", "sequence", "map"};
  for (std::size_t i = 0; i < tree->items.size(); ++i)
    EXPECT_EQ(describe_json_value(tree->items[i]), expected[i]);
}

}  // namespace
}  // namespace zib::jovzib::domain
