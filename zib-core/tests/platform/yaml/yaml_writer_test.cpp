/*
 * Checks the YAML text made by `to_yaml`, both as exact text and by reading it back with the
 * yaml-cpp helper. `expect_round_trip` writes a value, reads it and demands the same value and
 * number kinds. The reader follows YAML 1.2, so a round trip cannot show that a string would be
 * misread under YAML 1.1; tests that care about this also look at the quotes in the text. The last
 * test checks the helper's own scalar rules, on which the round trips depend.
 */
#include "platform/yaml/yaml_writer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "yaml_reader_helper.hpp"

namespace zib::platform {
namespace {

using testing_yaml::read_yaml_as_json;
using testing_yaml::resolve_plain_scalar;

// The value written and read back must be the same value with the same types.
void expect_round_trip(const nlohmann::json& value) {
  const std::string yaml = to_yaml(value);
  nlohmann::json back;
  ASSERT_NO_THROW(back = read_yaml_as_json(yaml)) << yaml;
  // Equality alone is not enough, as nlohmann::json holds 2 and 2.0 to be equal. Their dumps
  // differ.
  EXPECT_EQ(back, value) << yaml;
  EXPECT_EQ(back.dump(), value.dump()) << yaml;  // also compares number kinds
}

TEST(ToYaml, WritesBlockStyleWithCompactSequences) {
  // nlohmann::json keeps object keys sorted, so the expected text is in alphabetical order and not
  // in the order written here.
  const nlohmann::json value = nlohmann::json::parse(R"({
    "name": "demo",
    "count": 2,
    "ratio": 0.5,
    "ok": true,
    "none": null,
    "tags": ["a", "b"],
    "nested": {"inner": {"deep": 1}, "list": [1, 2]},
    "items": [{"id": 1, "parts": ["x"]}, {"id": 2, "meta": {"k": "v"}}],
    "matrix": [[1, 2], [], [[3]]],
    "empty_map": {},
    "empty_list": []
  })");
  // A sequence under a key starts at the key's own indentation, and a nested sequence begins on
  // its parent's dash line, as in `- - 1`. Empty containers need the `[]` and `{}` forms because
  // block style has no way to show them.
  EXPECT_EQ(to_yaml(value),
            "count: 2\n"
            "empty_list: []\n"
            "empty_map: {}\n"
            "items:\n"
            "- id: 1\n"
            "  parts:\n"
            "  - x\n"
            "- id: 2\n"
            "  meta:\n"
            "    k: v\n"
            "matrix:\n"
            "- - 1\n"
            "  - 2\n"
            "- []\n"
            "- - - 3\n"
            "name: demo\n"
            "nested:\n"
            "  inner:\n"
            "    deep: 1\n"
            "  list:\n"
            "  - 1\n"
            "  - 2\n"
            "none: null\n"
            "ok: true\n"
            "ratio: 0.5\n"
            "tags:\n"
            "- a\n"
            "- b\n");
  expect_round_trip(value);
}

TEST(ToYaml, WritesTopLevelScalarsAndEmptyContainers) {
  struct Case {
    nlohmann::json value;
    std::string yaml;
  };
  // The empty string needs its quotes, since an empty plain scalar reads as null.
  const std::vector<Case> cases = {
      {nullptr, "null\n"},
      {true, "true\n"},
      {42, "42\n"},
      {"text", "text\n"},
      {"", "\"\"\n"},
      {nlohmann::json::object(), "{}\n"},
      {nlohmann::json::array(), "[]\n"},
      {nlohmann::json::array({nullptr, false}), "- null\n- false\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_yaml(c.value), c.yaml);
    expect_round_trip(c.value);
  }
}

TEST(ToYaml, WritesNumbersThatReadBackWithTheirType) {
  const nlohmann::json value = {
      {"big", std::numeric_limits<std::uint64_t>::max()},
      {"small", std::numeric_limits<std::int64_t>::min()},
      {"zero", 0},
      {"tenth", 0.1},
      {"huge", 1e100},
      {"whole", 2.0},
      {"negative", -1.5e-7},
  };
  // Floats keep a dot even with an exponent, so 1e100 becomes `1.0e+100`; YAML 1.1 does not take a
  // number without a dot as a float. `2.0` likewise must not turn into an integer.
  EXPECT_EQ(to_yaml(value),
            "big: 18446744073709551615\n"
            "huge: 1.0e+100\n"
            "negative: -1.5e-07\n"
            "small: -9223372036854775808\n"
            "tenth: 0.1\n"
            "whole: 2.0\n"
            "zero: 0\n");
  expect_round_trip(value);
}

TEST(ToYaml, WritesNonFiniteFloatsAsYamlSpecials) {
  const nlohmann::json value = {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::nan("")};
  EXPECT_EQ(to_yaml(value), "- .inf\n- -.inf\n- .nan\n");
  // `expect_round_trip` does not suit these values: NaN is unequal to itself, and `dump` writes
  // all non-finite numbers as null.
  const nlohmann::json back = read_yaml_as_json(to_yaml(value));
  EXPECT_EQ(back[0], value[0]);
  EXPECT_EQ(back[1], value[1]);
  EXPECT_TRUE(std::isnan(back[2].get<double>()));
}

// Strings that would read back as something else when written plain.
TEST(ToYaml, QuotesStringsThatWouldChangeMeaning) {
  // Covers both YAML versions, because a reader may follow either. For example, YAML 1.1 reads
  // `190:20:30` as a base-60 integer: 190*3600 + 20*60 + 30 = 685230.
  const std::vector<std::string> tricky = {
      // null and booleans of YAML 1.1 and 1.2, in their case forms
      "", "~", "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE", "yes", "Yes",
      "YES", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF", "y", "Y", "n", "N",
      // integers in every base, with signs and underscores
      "0", "42", "-17", "+3", "007", "0o17", "0x1F", "0X1f", "0b101", "-0b1", "1_000", "+1_000",
      "190:20:30",
      // floats
      "1.5", "1e3", "1E3", "1e+3", ".5", "-.5", "+.5", "5.", "1_000.5", ".inf", ".Inf", ".INF", "-.inf",
      "+.Inf", ".nan", ".NaN", ".NAN", ".", "._1", "-._", "1.2.3",
      // dates and times
      "2024-01-15", "2001-12-14t21:59:43.10-05:00", "12:30",
      // YAML 1.1 merge and value keys
      "<<", "=",
      // blanks at the ends
      " lead", "trail ", " ",
      // leading indicators
      "-", "- item", "-x", "?", "? x", "?x", ":", ":x", ",x", "[x", "]x", "{x", "}x", "#x", "&anchor",
      "*alias", "!tag", "|x", ">x", "'x", "\"x", "%x", "@x", "`x",
      // markers inside
      "a: b", "a #b", "key:", "...", "...x", "---",
      // control characters and line breaks
      "line\nbreak", "tab\there", "cr\rx", "bell\x07", "nul" + std::string(1, '\0'), "del\x7F",
      "next\xC2\x85line", "ls\xE2\x80\xA8x", "ps\xE2\x80\xA9x", "bom\xEF\xBB\xBFx", "\xEF\xBB\xBFstart",
      "trailing newline\n",
  };
  for (const auto& s : tricky) {
    const std::string yaml = to_yaml(nlohmann::json(s));
    // This catches strings such as `yes`, which the YAML 1.2 helper would read back correctly even
    // without quotes.
    EXPECT_EQ(yaml.front(), '"') << yaml;
    expect_round_trip(s);
    // A string is also tried as a map value, as a key and as a list item, since the writer has to
    // quote it in each of these places.
    expect_round_trip({{"k", s}});
    expect_round_trip({{s, "v"}});
    expect_round_trip({{"list", {s, s}}});
  }
}

TEST(ToYaml, WritesSafeStringsPlain) {
  // These come close to a special form without being one. A colon matters before a blank or at the
  // end, and `#` after a blank, so `a:b` and `a#b` are plain. `inf` and `nan` lack the leading
  // dot, and U+00A0 is not a YAML blank.
  const std::vector<std::string> safe = {
      "hello", "hello world", "a:b", "http://example.com/x?y=1#frag", "a#b", "a-b", "x-1",
      "path/to/file.txt", "v1.2", "nullable", "yesterday", "offset", "Nope", "é", "中文 文本", "😀",
      "a, b", "a [b] {c}", "it's", "say \"hi\"", "back\\slash", "~home", "<html>", "a=b",
      ".hidden", "+", "e5", "inf", "nan", "_1", "a\u00A0b",
  };
  for (const auto& s : safe) {
    EXPECT_EQ(to_yaml(nlohmann::json(s)), s + "\n");
    expect_round_trip(s);
    expect_round_trip({{s, s}});
  }
}

TEST(ToYaml, EscapesInsideDoubleQuotes) {
  EXPECT_EQ(to_yaml("a\"b\\c\nd\te\x01" "f\x7F" "g\xC2\x85"), "\"a\\\"b\\\\c\\nd\\te\\u0001f\\u007Fg\\u0085\"\n");
  EXPECT_EQ(to_yaml("true \xE2\x80\xA8"), "\"true \\u2028\"\n");
  // Quoted text keeps other unicode as it is.
  EXPECT_EQ(to_yaml("é: ü"), "\"é: ü\"\n");
}

TEST(ToYaml, ReplacesInvalidUtf8) {
  // Both strings stay plain after the replacement. The lone C3 starts a two-byte sequence that
  // never ends, so it becomes one U+FFFD. `expect_round_trip` cannot be used, as the text changes
  // and `dump` throws on invalid UTF-8.
  const nlohmann::json value = {{"k\xFF", "v\xC3"}};
  EXPECT_EQ(to_yaml(value), "k\xEF\xBF\xBD: v\xEF\xBF\xBD\n");
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(read_yaml_as_json(to_yaml(value)), (nlohmann::json{{"k\xEF\xBF\xBD", "v\xEF\xBF\xBD"}}));
}

TEST(ToYaml, WritesKeysThatNeedQuotes) {
  const nlohmann::json value = {{"123", 1}, {"true", {{"null", nullptr}}}, {"a: b", {1}}, {"", "empty"},
                                {"- x", {{"y", 2}}}};
  // Keys follow the same quoting rules as values. `y` is quoted because YAML 1.1 reads it as a
  // boolean, and the empty key is written as `""`. Order is by bytes, so `- x` comes before `123`.
  EXPECT_EQ(to_yaml(value),
            "\"\": empty\n"
            "\"- x\":\n"
            "  \"y\": 2\n"
            "\"123\": 1\n"
            "\"a: b\":\n"
            "- 1\n"
            "\"true\":\n"
            "  \"null\": null\n");
  expect_round_trip(value);
}

TEST(ToYaml, WritesVeryLongKeysExplicitly) {
  // YAML limits a key written as `key: value` to 1024 characters. The 1500 used here force the
  // explicit `? ` form, both at the top and below `list`.
  const std::string long_key(1500, 'k');
  const nlohmann::json value = {{long_key, 1}, {"list", {{{long_key, {{"a", 1}}}}}}, {"short", "s"}};
  const std::string yaml = to_yaml(value);
  // The long key sorts before `list` and `short`, so its `? ` is the very start of the text.
  EXPECT_EQ(yaml.substr(0, 2), "? ");
  expect_round_trip(value);
}

TEST(ToYaml, RoundTripsNestedUnicodeStructures) {
  // Mixes non-ASCII keys and values with deep nesting and empty containers inside lists, where a
  // wrong indentation would change the structure and not just the look.
  const nlohmann::json value = nlohmann::json::parse(R"({
    "数据": {"名字": "值", "list": [{"ключ": "значение", "n": [true, null, "yes"]}, [[]], [{}]]},
    "emoji 😀": ["🙂 smile", "a: 😀", "#tag"],
    "multi": "first line\nsecond line\n",
    "deep": [[[[{"a": [[{"b": "c"}]]}]]]]
  })");
  expect_round_trip(value);
}

// The round trips rely on these rules. `0x1F` is 1*16 + 15 = 31, and `yes` stays a string because
// the YAML 1.2 core schema has no such boolean.
TEST(ResolvePlainScalar, FollowsTheCoreSchema) {
  EXPECT_TRUE(resolve_plain_scalar("~").is_null());
  EXPECT_EQ(resolve_plain_scalar("True"), true);
  EXPECT_EQ(resolve_plain_scalar("0x1F"), 31);
  EXPECT_EQ(resolve_plain_scalar("-12"), -12);
  EXPECT_EQ(resolve_plain_scalar("1e3"), 1000.0);
  EXPECT_EQ(resolve_plain_scalar("yes"), "yes");
}

}  // namespace
}  // namespace zib::platform
