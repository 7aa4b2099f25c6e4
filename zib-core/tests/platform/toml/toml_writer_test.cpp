/*
 * Checks the text that `write_toml` produces, the `TomlDocument` tree it is given and the
 * conversion from JSON into that tree. Most layout tests build a document through `table` and
 * `set`, compare the exact text, then pass the document to `expect_round_trip`. That helper goes
 * from document to text, to JSON through `read_toml`, and back to a document, so a fault in any of
 * these steps shows up there. The exact text is compared as well, because a round trip alone would
 * accept a different layout.
 */
#include "platform/toml/toml_writer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/toml/toml_reader.hpp"

namespace zib::platform {
namespace {

// Writing, reading back and converting again must give the same document.
void expect_round_trip(const TomlDocument& document) {
  const std::string text = write_toml(document);
  const auto read = read_toml(text);
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_TRUE(read.has_value()) << read.error().message << "\n" << text;
  const auto again = toml_document_from_json(*read);
  ASSERT_TRUE(again.has_value()) << again.error().message;
  EXPECT_TRUE(*again == document) << text;
  // Writing the converted document must give the same bytes, so the order and form of the members
  // have to survive the trip through JSON.
  EXPECT_EQ(write_toml(*again), text);
}

TEST(WriteToml, WritesTheConfigurationLayout) {
  TomlDocument document;
  // `table` creates the named table if needed and returns a reference into the document, so calls
  // on `work` change `document` itself.
  TomlTable& work = document.table("default");
  work.set("region", TomlValue::text("cn-north"));
  work.set("access_key_id", TomlValue::text("ENC:abc=="));
  work.set("progress_enabled", TomlValue::boolean(false));
  work.set("requesttimeout", TomlValue::integer(30));
  work.table("zib").set("endpoint", TomlValue::text("https://zib.example"));
  TomlTable& jov = work.table("jov-zib");
  jov.set("auth_mode", TomlValue::text("unified"));
  jov.set("maxconnections", TomlValue::integer(100));
  // A table without members must still be written as a bare header, or reading the text back would
  // lose it.
  work.table("kelmor");
  document.table("empty");
  // `my profile` holds nothing but another table, so it gets no header of its own and shows up
  // only as the quoted first part of `["my profile".zibtable]`.
  document.table("my profile").table("zibtable").set("region", TomlValue::text(""));
  // A table's own values have to come before the headers of its subtables, since in TOML a key
  // belongs to the nearest header above it.
  EXPECT_EQ(write_toml(document),
            "[default]\n"
            "region = \"cn-north\"\n"
            "access_key_id = \"ENC:abc==\"\n"
            "progress_enabled = false\n"
            "requesttimeout = 30\n"
            "\n"
            "[default.zib]\n"
            "endpoint = \"https://zib.example\"\n"
            "\n"
            "[default.jov-zib]\n"
            "auth_mode = \"unified\"\n"
            "maxconnections = 100\n"
            "\n"
            "[default.kelmor]\n"
            "\n"
            "[empty]\n"
            "\n"
            "[\"my profile\".zibtable]\n"
            "region = \"\"\n");
  expect_round_trip(document);
}

TEST(WriteToml, WritesTheCredentialsLayout) {
  TomlDocument document;
  document.set("schema_version", TomlValue::integer(1));
  TomlTable& profile = document.table("default");
  profile.set("secret_access_key", TomlValue::text("ENC:xyz"));
  TomlTable& oauth = profile.table("kelmor").table("oauth");
  oauth.set("access_token", TomlValue::text("ENC:t"));
  oauth.set("expires_at", TomlValue::text("2025-01-01T00:00:00Z"));
  oauth.set("scope", TomlValue::array({TomlValue::text("read"), TomlValue::text("write")}));
  document.table("other").table("jov-zib").set("access_key_id", TomlValue::text("ENC:k"));
  // `schema_version` must stand above the first header, or it would read back as a member of that
  // table. `default` gets a header because it has a value, while `kelmor` has none and is folded
  // into `[default.kelmor.oauth]`.
  EXPECT_EQ(write_toml(document),
            "schema_version = 1\n"
            "\n"
            "[default]\n"
            "secret_access_key = \"ENC:xyz\"\n"
            "\n"
            "[default.kelmor.oauth]\n"
            "access_token = \"ENC:t\"\n"
            "expires_at = \"2025-01-01T00:00:00Z\"\n"
            "scope = [\"read\", \"write\"]\n"
            "\n"
            "[other.jov-zib]\n"
            "access_key_id = \"ENC:k\"\n");
  expect_round_trip(document);
}

TEST(WriteToml, WritesNothingForAnEmptyDocument) {
  // An empty document gives no text at all, not even a line break. The blank line separates
  // blocks, so a document with values alone ends right after its last value.
  EXPECT_EQ(write_toml(TomlDocument()), "");
  TomlDocument only_values;
  only_values.set("a", TomlValue::integer(1));
  EXPECT_EQ(write_toml(only_values), "a = 1\n");
}

TEST(WriteToml, EscapesAwkwardStrings) {
  struct Case {
    std::string value;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir\\file", R"("C:\\dir\\file")"},
      {"two\nlines\r\n", R"("two\nlines\r\n")"},
      {"tab\there", R"("tab\there")"},
      {"\b\f", R"("\b\f")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"bell\x07 esc\x1B del\x7F", R"("bell\u0007 esc\u001B del\u007F")"},
      {"中文 é 😀", "\"中文 é 😀\""},
      {"'single' and \"\"\"triple\"\"\"", R"("'single' and \"\"\"triple\"\"\"")"},
      {"bad\xFFutf8", "\"bad\xEF\xBF\xBDutf8\""},
  };
  for (const auto& c : cases) {
    TomlDocument document;
    document.set("s", TomlValue::text(c.value));
    EXPECT_EQ(write_toml(document), "s = " + c.written + "\n");
    const auto read = read_toml(write_toml(document));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    // The ill-formed case was changed when it was written, so it cannot read back equal. For that
    // one, it is enough that the text parses.
    if (c.value.find('\xFF') == std::string::npos) {
      EXPECT_EQ((*read)["s"], c.value);
    }
  }
}

TEST(WriteToml, QuotesKeysThatAreNotBare) {
  TomlDocument document;
  // A bare key may hold ASCII letters, digits, `_` and `-`. Anything else needs quotes, and so
  // does the empty key. Without them `a.b` would read as key `b` in a table `a`.
  document.set("bare_Key-1", TomlValue::integer(1));
  document.set("a.b", TomlValue::integer(2));
  document.set("with space", TomlValue::integer(3));
  document.set("", TomlValue::integer(4));
  document.set("é", TomlValue::integer(5));
  document.set("q\"=", TomlValue::integer(6));
  // Quoting is decided for each part of a header separately, with the dot left outside the quotes.
  // The key `1` stays bare because digits are allowed in a bare key.
  document.table("x.y").table("z w").set("1", TomlValue::integer(7));
  EXPECT_EQ(write_toml(document),
            "bare_Key-1 = 1\n"
            "\"a.b\" = 2\n"
            "\"with space\" = 3\n"
            "\"\" = 4\n"
            "\"é\" = 5\n"
            "\"q\\\"=\" = 6\n"
            "\n"
            "[\"x.y\".\"z w\"]\n"
            "1 = 7\n");
  expect_round_trip(document);
}

TEST(WriteToml, WritesNumbersThatReadBackExactly) {
  TomlDocument document;
  document.set("max", TomlValue::integer(std::numeric_limits<std::int64_t>::max()));
  document.set("min", TomlValue::integer(std::numeric_limits<std::int64_t>::min()));
  document.set("tenth", TomlValue::floating(0.1));
  // The text must keep its `.0`, or the value would read back as the integer 2.
  document.set("whole", TomlValue::floating(2.0));
  document.set("huge", TomlValue::floating(1e100));
  document.set("tiny", TomlValue::floating(-1.5e-7));
  // -0.0 equals 0.0 in a comparison, so the sign is checked through the written text.
  document.set("negative_zero", TomlValue::floating(-0.0));
  document.set("inf", TomlValue::floating(std::numeric_limits<double>::infinity()));
  document.set("ninf", TomlValue::floating(-std::numeric_limits<double>::infinity()));
  document.set("nested", TomlValue::array({TomlValue::array({TomlValue::integer(1), TomlValue::boolean(true)}),
                                           TomlValue::array({})}));
  EXPECT_EQ(write_toml(document),
            "max = 9223372036854775807\n"
            "min = -9223372036854775808\n"
            "tenth = 0.1\n"
            "whole = 2.0\n"
            "huge = 1e+100\n"
            "tiny = -1.5e-07\n"
            "negative_zero = -0.0\n"
            "inf = inf\n"
            "ninf = -inf\n"
            "nested = [[1, true], []]\n");
  expect_round_trip(document);

  TomlDocument not_a_number;
  // NaN is not equal to itself, so it is kept out of the round trip above and tested with `isnan`.
  not_a_number.set("n", TomlValue::floating(std::nan("")));
  EXPECT_EQ(write_toml(not_a_number), "n = nan\n");
  EXPECT_TRUE(std::isnan((*read_toml(write_toml(not_a_number)))["n"].get<double>()));
}

TEST(TomlValue, RefusesUnsignedIntegersBeyondTheTomlRange) {
  // TOML integers are taken as signed 64-bit, so 2^63 - 1 is the last value accepted. 2^63 has to
  // give an error instead of wrapping to a negative number. An accepted value is the same as one
  // made by `integer`.
  const auto largest = TomlValue::unsigned_integer(9223372036854775807ULL);
  ASSERT_TRUE(largest.has_value());
  EXPECT_TRUE(*largest == TomlValue::integer(9223372036854775807LL));
  const auto too_big = TomlValue::unsigned_integer(9223372036854775808ULL);
  ASSERT_FALSE(too_big.has_value());
  EXPECT_EQ(too_big.error().message,
            "integer 9223372036854775808 is out of range for TOML (largest is 9223372036854775807)");
}

TEST(TomlTable, ReplacesValuesInPlaceAndKeepsOneMemberPerKey) {
  TomlTable table;
  // `set` can be chained. Setting `a` again below changes its value but keeps its place before
  // `b`.
  table.set("a", TomlValue::integer(1)).set("b", TomlValue::integer(2));
  table.set("a", TomlValue::integer(3));
  TomlTable& sub = table.table("t");
  sub.set("x", TomlValue::boolean(true));
  // Asking for an existing table must return that same object, not a copy or a second member.
  // Indexing the pointer with 0 and taking the address just gives the pointer back.
  EXPECT_EQ(&table.table("t"), &table.find_table("t")[0]);
  EXPECT_EQ(write_toml(table), "a = 3\nb = 2\n\n[t]\nx = true\n");

  // A key names either a value or a table, and the later call wins in both directions. `sub` is
  // not used from here on, as the table it referred to has been replaced.
  table.set("t", TomlValue::text("now a value"));
  EXPECT_EQ(table.find_table("t"), nullptr);
  table.table("b");
  EXPECT_EQ(table.find("b"), nullptr);
  // `b` was set before `t` but is now a table, so it is written after the remaining values.
  EXPECT_EQ(write_toml(table), "a = 3\nt = \"now a value\"\n\n[b]\n");
}

TEST(TomlDocumentFromJson, ConvertsObjectsToTablesAndRoundTrips) {
  const auto json = nlohmann::ordered_json::parse(R"({
    "schema_version": 1,
    "default": {"region": "r", "ratio": 0.5, "on": true, "scope": ["a", "b"],
                "kelmor": {"oauth": {"token": "t"}}},
    "sections_only": {"zib": {"endpoint": "e"}},
    "empty": {}
  })");
  const auto document = toml_document_from_json(json);
  ASSERT_TRUE(document.has_value()) << document.error().message;
  const std::string text = write_toml(*document);
  // Objects become tables. `sections_only` has no values and is folded into its child's header,
  // while the empty object keeps a header so that it is not lost.
  EXPECT_EQ(text,
            "schema_version = 1\n"
            "\n"
            "[default]\n"
            "region = \"r\"\n"
            "ratio = 0.5\n"
            "on = true\n"
            "scope = [\"a\", \"b\"]\n"
            "\n"
            "[default.kelmor.oauth]\n"
            "token = \"t\"\n"
            "\n"
            "[sections_only.zib]\n"
            "endpoint = \"e\"\n"
            "\n"
            "[empty]\n");
  // Objects in ordered JSON compare in member order. This holds because the input lists plain
  // values before objects at each level, which is also the order the writer uses.
  EXPECT_EQ(*read_toml(text), json);
}

TEST(TomlDocumentFromJson, RefusesWhatTomlCannotHold) {
  struct Case {
    std::string json;
    std::string message;
  };
  // Except for the root case, a message ends with the path of the offending member. Path parts are
  // joined by dots and quoted like TOML keys. An element of an array is reported under the array's
  // key without an index, even when nested, as `[[null]]` shows.
  const std::vector<Case> cases = {
      {R"([1])", "a TOML document must be a table"},
      {R"({"a": {"b": null}})", "TOML has no null value at `a.b`"},
      {R"({"p": {"n": 18446744073709551615}})",
       "integer 18446744073709551615 is out of range for TOML (largest is 9223372036854775807) at `p.n`"},
      {R"({"list": [1, {"x": 1}]})", "a table inside an array is not supported at `list`"},
      {R"({"a b": [[null]]})", "TOML has no null value at `\"a b\"`"},
  };
  for (const auto& c : cases) {
    const auto result = toml_document_from_json(nlohmann::ordered_json::parse(c.json));
    ASSERT_FALSE(result.has_value()) << c.json;
    EXPECT_EQ(result.error().message, c.message);
  }
}

}  // namespace
}  // namespace zib::platform
