/*
 * Checks the exact text dump_json writes for sorted and insertion-ordered values, in compact and
 * indented form. Strings with broken UTF-8 and numbers without a JSON form must still give valid
 * JSON, and text from the strict readers must come back unchanged.
 */
#include "platform/json/json_io.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace zib::platform {
namespace {

TEST(DumpJson, WritesCompactAndPrettyForms) {
  // nlohmann::json sorts its keys, so b, a, e comes out as a, b, e. An empty object stays {} even
  // when indented.
  const nlohmann::json value = {{"b", {1, "x"}}, {"a", {{"k", nullptr}}}, {"e", nlohmann::json::object()}};
  EXPECT_EQ(dump_json(value), R"({"a":{"k":null},"b":[1,"x"],"e":{}})");
  EXPECT_EQ(dump_json(value, 2),
            "{\n  \"a\": {\n    \"k\": null\n  },\n  \"b\": [\n    1,\n    \"x\"\n  ],\n  \"e\": {}\n}");
}

TEST(DumpJson, KeepsInsertionOrderForOrderedValues) {
  nlohmann::ordered_json value;
  value["z"] = 1;
  value["a"]["y"] = true;
  value["a"]["b"] = false;
  EXPECT_EQ(dump_json(value), R"({"z":1,"a":{"y":true,"b":false}})");
}

TEST(DumpJson, WritesUnicodeAsIsAndEscapesControls) {
  const nlohmann::json value = std::string("中文 \"q\" \\ \x01\n");
  EXPECT_EQ(dump_json(value), "\"中文 \\\"q\\\" \\\\ \\u0001\\n\"");
}

TEST(DumpJson, ReplacesInvalidUtf8InStringsAndKeys) {
  // 0xFF can never be part of a character, and 0xE4 0xB8 is a three-byte character cut short. Each
  // of the two becomes one U+FFFD, so the pair of bytes gives one mark, not two.
  const std::string bad = "a\xFF" "b\xE4\xB8";
  nlohmann::json value = {{"k", bad}, {bad, {bad}}};
  EXPECT_EQ(dump_json(value), "{\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\":[\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"],"
                              "\"k\":\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"}");

  nlohmann::ordered_json ordered;
  ordered["z"] = bad;
  ordered["a"] = 1;
  EXPECT_EQ(dump_json(ordered, 2), "{\n  \"z\": \"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\",\n  \"a\": 1\n}");
}

TEST(DumpJson, WritesNumbersExactly) {
  // The first two values are the ends of the 64-bit ranges. 2.0 keeps its fraction, so it reads
  // back as a float.
  const nlohmann::json value = {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                0.1, 1e100, 2.0};
  EXPECT_EQ(dump_json(value), "[18446744073709551615,-9223372036854775808,0.1,1e+100,2.0]");
  // Non-finite numbers have no JSON form.
  EXPECT_EQ(dump_json(nlohmann::json(std::nan(""))), "null");
}

TEST(DumpJson, RoundTripsThroughTheStrictReader) {
  // The keys are already in sorted order and the text has no blanks, so both readers can reproduce
  // it exactly.
  const std::string text = R"({"a":[1,-2,3.25,"é\n",true,null,{}],"b":{"c":[]}})";
  EXPECT_EQ(dump_json(*parse_json_strict(text)), text);
  EXPECT_EQ(dump_json(*parse_ordered_json_strict(text)), text);
}

}  // namespace
}  // namespace zib::platform
