/*
 * Checks the strict JSON readers, one sorting keys and one keeping text order, for the values they
 * build and the errors they report. A table of bad texts goes through both, and each must give the
 * same message, line and column. The remaining tests cover key order, integers at the edge of 64
 * bits, the nesting limit and large objects. Key order is compared through dump_json, so a fault
 * there shows up here as well.
 */
#include "platform/json/json_io.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace zib::platform {
namespace {

TEST(ParseJsonStrict, ReadsEveryKindOfValue) {
  const auto parsed = parse_json_strict(R"( {"s": "text", "i": -3, "u": 7, "f": 1.5,
      "t": true, "n": null, "a": [1, [2, {}]], "o": {"k": []}} )");
  ASSERT_TRUE(parsed.has_value()) << parsed.error().message;
  const nlohmann::json& v = *parsed;
  EXPECT_EQ(v["s"], "text");
  // The type is checked apart from the value because -3 and -3.0 compare equal.
  EXPECT_TRUE(v["i"].is_number_integer());
  EXPECT_EQ(v["i"], -3);
  EXPECT_EQ(v["f"], 1.5);
  EXPECT_EQ(v["t"], true);
  EXPECT_TRUE(v["n"].is_null());
  EXPECT_EQ(v["a"], nlohmann::json::parse("[1, [2, {}]]"));
  EXPECT_EQ(v["o"]["k"], nlohmann::json::array());
}

TEST(ParseJsonStrict, ReadsScalarDocuments) {
  EXPECT_EQ(*parse_json_strict("42"), 42);
  EXPECT_EQ(*parse_json_strict(" \"x\" \n"), "x");
  EXPECT_TRUE(parse_json_strict("null")->is_null());
}

TEST(ParseJsonStrict, KeepsKeysInByteOrderAtEveryLevel) {
  // The escape is decoded before sorting. In bytes, Z comes before a, and é starts with 0xC3, so
  // it comes last.
  const auto parsed = parse_json_strict(R"({"b": {"z": 1, "a": 2}, "a": 0, "\u00e9": 3, "Z": 4})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(dump_json(*parsed), R"({"Z":4,"a":0,"b":{"a":2,"z":1},"é":3})");
}

TEST(ParseOrderedJsonStrict, KeepsKeysInTextOrderAtEveryLevel) {
  // The keys are in reverse alphabetical order at each level, also inside the array, so sorting
  // anywhere would change the text.
  const auto parsed = parse_ordered_json_strict(R"({"b": {"z": 1, "a": [{"y": 1, "x": 2}]}, "a": 0})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(dump_json(*parsed), R"({"b":{"z":1,"a":[{"y":1,"x":2}]},"a":0})");
}

TEST(ParseJsonStrict, KeepsBigIntegersExact) {
  // The last number is 2^64, one more than the largest unsigned 64-bit integer.
  const auto parsed = parse_json_strict(
      "[18446744073709551615, -9223372036854775808, 9223372036854775807, 18446744073709551616]");
  ASSERT_TRUE(parsed.has_value());
  const nlohmann::json& v = *parsed;
  EXPECT_TRUE(v[0].is_number_unsigned());
  EXPECT_EQ(v[0].get<std::uint64_t>(), 18446744073709551615ULL);
  EXPECT_EQ(v[1].get<std::int64_t>(), INT64_MIN);
  EXPECT_EQ(v[2].get<std::int64_t>(), INT64_MAX);
  // Beyond 64 bits a number can only be held as a double.
  EXPECT_TRUE(v[3].is_number_float());
  EXPECT_EQ(dump_json(v), "[18446744073709551615,-9223372036854775808,9223372036854775807,1.8446744073709552e+19]");
}

// One bad text and the error expected for it. The position is given twice, since JsonError carries
// it both inside the message and as separate numbers.
struct ErrorCase {
  std::string name;
  std::string text;
  std::string message;  // expected complete message
  std::size_t line;
  // Lines and columns start at 1, and columns count characters, not bytes: after the two-byte é in
  // DuplicateAfterUnicode the second key is at 16, where bytes would give 17.
  std::size_t column;
};

// Prints the name alone, since some of the texts hold line breaks or invalid UTF-8.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ParseJsonErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseJsonErrors, ReportsWhatAndWhere) {
  const ErrorCase& c = GetParam();
  // Both readers are held to the same expectations, so a change to the errors of one must be made
  // to the other.
  for (const bool ordered : {false, true}) {
    const JsonError error = ordered ? parse_ordered_json_strict(c.text).error()
                                    : parse_json_strict(c.text).error();
    EXPECT_EQ(error.message, c.message) << (ordered ? "ordered" : "sorted");
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseJsonErrors,
    testing::Values(
        ErrorCase{"DuplicateAtTop", "{\"a\": 1, \"a\": 2}", "duplicate key `a` at line 1 column 10", 1, 10},
        ErrorCase{"DuplicateAtDepth",
                  "{\n  \"x\": [\n    {\"ok\": 1},\n    {\"name\": 1,\n     \"name\": 2}\n  ]\n}",
                  "duplicate key `name` at line 5 column 6", 5, 6},
        ErrorCase{"DuplicateWithEscapes", R"({"q\"\\": 1, "q\"\\": 2})",
                  R"(duplicate key `q\"\\` at line 1 column 14)", 1, 14},
        ErrorCase{"DuplicateAfterUnicode", "{\"é\": {\"k\": 1, \"k\": 2}}",
                  "duplicate key `k` at line 1 column 16", 1, 16},
        ErrorCase{"EscapedSameKey", R"({"a": 1, "\u0061": 2})",
                  "duplicate key `a` at line 1 column 10", 1, 10},
        ErrorCase{"Empty", "",
                  "syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
                  "literal at line 1 column 1",
                  1, 1},
        ErrorCase{"OnlyBlanks", "  \n ",
                  "syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
                  "literal at line 2 column 2",
                  2, 2},
        ErrorCase{"TrailingGarbage", "{\"a\": 1} x",
                  "syntax error while parsing value - invalid literal; last read: '1} x'; expected end of input at "
                  "line 1 column 10", 1,
                  10},
        ErrorCase{"SecondValue", "[1]\n[2]",
                  "syntax error while parsing value - unexpected '['; expected end of input at line 2 "
                  "column 1",
                  2, 1},
        ErrorCase{"TrailingComma", "{\"a\": 1,}",
                  "syntax error while parsing object key - unexpected '}'; expected string literal at "
                  "line 1 column 9",
                  1, 9},
        ErrorCase{"InvalidUtf8InString", "[\"a\xFF\"]",
                  "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: "
                  "'\"a\xEF\xBF\xBD' at line 1 column 4",
                  1, 4},
        ErrorCase{"LoneSurrogateEscape", R"(["\ud800"])",
                  "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
                  "followed by U+DC00..U+DFFF; last read: '\"\\ud800\"' at line 1 column 9",
                  1, 9},
        ErrorCase{"NumberOutOfRange", "{\"n\": 1e400}", "number overflow parsing '1e400' at line 1 column 7", 1,
                  7},
        ErrorCase{"NumberOutOfRangeAtEnd", "-1e999", "number overflow parsing '-1e999' at line 1 column 1", 1,
                  1}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(ParseJsonStrict, RefusesExcessiveNestingButAcceptsTheLimit) {
  const std::string at_limit = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  EXPECT_TRUE(parse_json_strict(at_limit).has_value());

  const std::string too_deep = std::string(100000, '[') + std::string(100000, ']');
  const auto parsed = parse_json_strict(too_deep);
  ASSERT_FALSE(parsed.has_value());
  // The error is at the first bracket over the limit, 512 + 1 = 513, not at the end of the text,
  // so the depth is checked as each level opens. The message contains the limit, so changing
  // kMaxJsonNesting changes this text.
  EXPECT_EQ(parsed.error().message, "nesting deeper than 512 levels at line 1 column 513");
}

TEST(ParseJsonStrict, HandlesLargeObjectsQuickly) {
  std::string text = "{";
  // The comma goes before each key but the first. With 50000 different keys, a duplicate check
  // that compared each key with all earlier ones would need about 1.25 billion comparisons. No
  // time is measured here, so such a slowdown shows only as a slow test.
  for (int i = 0; i < 50000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  const auto ordered = parse_ordered_json_strict(text);
  ASSERT_TRUE(ordered.has_value());
  EXPECT_EQ(ordered->size(), 50000u);
  EXPECT_EQ(ordered->begin().key(), "k0");
  // The full count shows that no key was lost or taken for a duplicate.
  EXPECT_EQ(parse_json_strict(text)->size(), 50000u);
}

}  // namespace
}  // namespace zib::platform
