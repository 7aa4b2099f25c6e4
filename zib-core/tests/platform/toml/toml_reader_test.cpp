/*
 * Checks that `read_toml` turns TOML text into ordered JSON and reports failures with a position.
 * Successful cases go through `read_ok`, which unwraps the result so a test can compare either
 * single values or the dumped text. Dumped text is used where member order or the exact layout
 * matters. The failure tests call `read_toml` directly and run tables of inputs with the expected
 * line and, for refused dates, the column.
 */
#include "platform/toml/toml_reader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace zib::platform {
namespace {

// A failed read is recorded with its message but does not stop the test, and the caller then gets
// a null JSON value. The conditional in the message keeps `error()` from being called on a
// successful result.
nlohmann::ordered_json read_ok(const std::string& text) {
  auto result = read_toml(text);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message);
  return result ? *result : nlohmann::ordered_json();
}

TEST(ReadToml, KeepsTablesAndKeysInDocumentOrder) {
  const auto value = read_ok(R"(title = "x"
zeta = 1

[b]
z = 1
a = 2

[a]
k = "v"

[b.c]
d = 1

[profile]
inline = { y = 1, x = 2 }
dotted.second = 1
dotted.first = 2
)");
  // Comparing dumped text makes member order part of the check. `[b.c]` appears after `[a]` in the
  // input, yet `c` lands inside `b`, which keeps its earlier place.
  EXPECT_EQ(value.dump(),
            R"({"title":"x","zeta":1,"b":{"z":1,"a":2,"c":{"d":1}},"a":{"k":"v"},)"
            R"("profile":{"inline":{"y":1,"x":2},"dotted":{"second":1,"first":2}}})");
}

TEST(ReadToml, ReadsImplicitParentTables) {
  // `default` has no header of its own and must be created by the dotted header. The last header
  // has no keys below it and still has to yield an empty object.
  const auto value = read_ok("[default.jov-zib]\nregion = \"r\"\n\n[\"my profile\".kelmor]\n");
  EXPECT_EQ(value.dump(), R"({"default":{"jov-zib":{"region":"r"}},"my profile":{"kelmor":{}}})");
}

TEST(ReadToml, ReadsEveryValueKind) {
  const auto value = read_ok(R"(
basic = "tab\there \"q\" \u00e9"
literal = 'C:\path'
multi = """
line one
line two"""
hex = 0xDEAD_beef
octal = 0o755
binary = 0b1101
big = 9_223_372_036_854_775_807
small = -9223372036854775808
float = 6.626e-34
whole = 3.0
pos_inf = inf
neg_inf = -inf
not_a_number = nan
yes = true
no = false
mixed = [1, "two", [3.5, false], { k = "v" }]
empty = []

[[servers]]
name = "alpha"

[[servers]]
name = "beta"
)");
  EXPECT_EQ(value["basic"], "tab\there \"q\" \u00e9");
  EXPECT_EQ(value["literal"], "C:\\path");
  // TOML drops a line break that directly follows the opening triple quotes, so the value starts
  // at "line one".
  EXPECT_EQ(value["multi"], "line one\nline two");
  EXPECT_EQ(value["hex"], 0xDEADBEEF);
  // The leading zero makes this a C++ octal literal: 7*64 + 5*8 + 5 = 493.
  EXPECT_EQ(value["octal"], 0755);
  EXPECT_EQ(value["binary"], 13);
  EXPECT_EQ(value["big"], INT64_MAX);
  EXPECT_EQ(value["small"], INT64_MIN);
  EXPECT_TRUE(value["float"].is_number_float());
  EXPECT_DOUBLE_EQ(value["float"].get<double>(), 6.626e-34);
  // The kind is checked, not the value, because nlohmann::json treats 3 and 3.0 as equal.
  EXPECT_TRUE(value["whole"].is_number_float());
  EXPECT_TRUE(std::isinf(value["pos_inf"].get<double>()));
  EXPECT_LT(value["neg_inf"].get<double>(), 0);
  EXPECT_TRUE(std::isnan(value["not_a_number"].get<double>()));
  EXPECT_EQ(value["yes"], true);
  EXPECT_EQ(value["no"], false);
  EXPECT_EQ(value["mixed"].dump(), R"([1,"two",[3.5,false],{"k":"v"}])");
  EXPECT_EQ(value["empty"], nlohmann::ordered_json::array());
  // Each `[[servers]]` header appends a new object to the same array.
  EXPECT_EQ(value["servers"].dump(), R"([{"name":"alpha"},{"name":"beta"}])");
}

TEST(ReadToml, WritesDatesAndTimesAsTomlText) {
  const auto value = read_ok(R"(
utc = 1979-05-27T07:32:00Z
zero_offset = 1979-05-27T07:32:00+00:00
offset = 1979-05-27T00:32:00.999999-07:00
plus = 1979-05-27T00:32:00+05:30
local = 1979-05-27 07:32:00
date = 1979-05-27
time = 07:32:00
fraction = 00:32:00.5
)");
  // Two spellings are normalised: an offset of +00:00 becomes Z, and the blank between date and
  // time becomes T. Other offsets and the digits of a fraction stay as written.
  EXPECT_EQ(value.dump(),
            R"({"utc":"1979-05-27T07:32:00Z","zero_offset":"1979-05-27T07:32:00Z",)"
            R"("offset":"1979-05-27T00:32:00.999999-07:00","plus":"1979-05-27T00:32:00+05:30",)"
            R"("local":"1979-05-27T07:32:00","date":"1979-05-27","time":"07:32:00","fraction":"00:32:00.5"})");
}

TEST(ReadToml, RefusesDatesAndTimesWhenAsked) {
  struct Case {
    std::string text;
    std::size_t line;
    std::size_t column;
  };
  const std::vector<Case> cases = {
      {"a = 1979-05-27T07:32:00Z\n", 1, 5},
      {"[t]\nok = \"1979-05-27\"\nd = 1979-05-27\n", 3, 5},
      {"list = [\"x\", 07:32:00]\n", 1, 14},
      {"t = { when = 1979-05-27 07:32:00 }\n", 1, 14},
  };
  for (const auto& c : cases) {
    // The same text must read under the default setting, which shows that the later refusal comes
    // from `TomlDates::Refuse` and not from bad syntax.
    EXPECT_TRUE(read_toml(c.text).has_value()) << c.text;
    const auto refused = read_toml(c.text, TomlDates::Refuse);
    ASSERT_FALSE(refused.has_value()) << c.text;
    EXPECT_EQ(refused.error().line, c.line) << c.text;
    EXPECT_EQ(refused.error().column, c.column) << c.text;
    EXPECT_NE(refused.error().message.find("a date or time is not allowed here"), std::string::npos);
  }
  EXPECT_TRUE(read_toml("s = \"1979-05-27\"\n", TomlDates::Refuse).has_value());
}

TEST(ReadToml, ReadsEmptyAndCommentOnlyDocuments) {
  EXPECT_EQ(read_ok(""), nlohmann::ordered_json::object());
  EXPECT_EQ(read_ok("# only a comment\n\n"), nlohmann::ordered_json::object());
}

TEST(ReadToml, ReportsErrorsWithPosition) {
  struct Case {
    std::string text;
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {"a = \n", 1},                              // missing value
      {"a = 1\nb = 2\na = 3\n", 3},               // key given twice
      {"[t]\nx = 1\n\n[t]\ny = 2\n", 4},          // table defined twice
      {"s = \"bad \xFF byte\"\n", 1},             // ill-formed UTF-8
      {"n = 9223372036854775808\n", 1},           // integer out of range
      {"s = \"\\q\"\n", 1},                       // unknown escape
      {"x = 1 y = 2\n", 1},                       // two pairs on one line
      {"ok = 1\n[unclosed\n", 2},                 // unclosed header
      {"t = { a = 1, a = 2 }\n", 1},              // duplicate in inline table
  };
  for (const auto& c : cases) {
    const auto result = read_toml(c.text);
    ASSERT_FALSE(result.has_value()) << c.text;
    const TomlError& error = result.error();
    EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.message;
    EXPECT_GE(error.column, 1u) << c.text;
    const std::string where = " at line " + std::to_string(error.line) + " column " + std::to_string(error.column);
    // Without this check a message shorter than `where` would make the unsigned subtraction below
    // wrap, and `substr` would throw. Being strictly longer also means there is some text before
    // the position.
    ASSERT_GT(error.message.size(), where.size()) << c.text;
    EXPECT_EQ(error.message.substr(error.message.size() - where.size()), where) << error.message;
  }
}

}  // namespace
}  // namespace zib::platform
