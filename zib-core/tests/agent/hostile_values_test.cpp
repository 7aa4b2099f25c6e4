// Values built to break the output: queries that nest or grow without bound,
// values nested deeper than any renderer should walk, and control characters
// meant for the terminal.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "agent/output.hpp"
#include "agent/query.hpp"
#include "agent/table.hpp"
#include "agent/table_cells.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

// Chains copies of one step with pipes: piped("[@,@]", 2) gives "[@,@]|[@,@]". The first copy is
// written before the loop, so a count of 0 still yields one step.
std::string piped(const std::string& step, std::size_t count) {
  std::string out = step;
  for (std::size_t i = 1; i < count; ++i) out += "|" + step;
  return out;
}

// Builds the value from the inside out: nested(2) is {"a":{"a":"leaf"}} and nested(0) is the leaf
// itself. A loop with moves keeps the construction free of recursion and of copying the chain at
// each level, which matters at 20,000 levels.
json nested(std::size_t levels, json value = "leaf") {
  for (std::size_t i = 0; i < levels; ++i) {
    json outer = json::object();
    outer["a"] = std::move(value);
    value = std::move(outer);
  }
  return value;
}

// The data is tiny on purpose, so whatever goes wrong in the query test comes from the query and
// not from the size of its input.
json hostile_sample_envelope() {
  return serialize_envelope(Envelope::success("jov-kelmor ls", json{{"items", json::array({"a", "b"})}}));
}

TEST(HostileQuery, UnboundedQueriesAreValidationErrors) {
  // The two queries grow in different ways. Each {a:@} wraps the result once more, so 20,000 steps
  // ask for 20,000 levels. Each [@,@] doubles it, so 22 steps ask for 2^22, or 4,194,304, copies
  // of the input. A limit on depth alone would not stop the second.
  for (const std::string& query : {piped("{a:@}", 20'000), piped("[@,@]", 22)}) {
    // The first query is 119,999 characters long, so the trace shows just its beginning.
    SCOPED_TRACE(query.substr(0, 20));
    const auto result = apply_query(hostile_sample_envelope(), query);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().variant(), CliErrorVariant::ValidationError);
    ASSERT_NE(result.error().text(), nullptr);
    EXPECT_TRUE(result.error().text()->starts_with("--query evaluation failed for '")) << *result.error().text();
  }
}

TEST(HostileRendering, EveryFormatCutsValuesNestedBeyondTheLimit) {
  const json deep = nested(20'000);
  const std::string marker = "(nested deeper than " + std::to_string(kMaxRenderDepth) + " levels)";
  for (const OutputFormat format : {OutputFormat::Json, OutputFormat::Xml, OutputFormat::Yaml,
                                    OutputFormat::Markdown}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string text = render_value(deep, format);
    EXPECT_NE(text.find(marker), std::string::npos);
    // Where each level is indented further than the one before, the text grows with the square of
    // the depth, so the size is bounded as well as the nesting.
    EXPECT_LT(text.size(), 8u * 1024 * 1024);
    // A value exactly at the limit must come through whole. Together with the deeper value above,
    // this pins the limit from both sides.
    const std::string fits = render_value(nested(kMaxRenderDepth), format);
    EXPECT_EQ(fits.find(marker), std::string::npos);
    EXPECT_NE(fits.find("leaf"), std::string::npos);
  }
  // One level past the limit loses only its innermost part: kMaxRenderDepth objects remain, and
  // the marker stands where the last object was. Parsing the text back shows that the cut leaves
  // valid JSON.
  const std::string json_text = render_value(nested(kMaxRenderDepth + 1), OutputFormat::Json);
  EXPECT_EQ(json::parse(json_text), nested(kMaxRenderDepth, marker));

  // Flattening has the same limit. Every level has a single key, so the whole value ends up as one
  // field holding the marker.
  const std::vector<FlattenedField> fields = flattened_fields("", deep);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].text, marker);
}

TEST(HostileRendering, TablesShowControlCharactersAsEscapes) {
  struct Case {
    std::string cell;
    std::string shown;
  };
  // The nul case passes a length, since a plain literal would end at the nul. U+009B takes two
  // bytes in UTF-8 and must become one escape, while the accented letters, also two bytes each,
  // stay as they are. Its literal is split because the 2 after \x9b would otherwise be read as
  // another hex digit.
  const Case cases[] = {
      {"a\x1b]0;title\x07z", "a\\u001B]0;title\\u0007z"},
      {"red\x1b[31mtext", "red\\u001B[31mtext"},
      {"tab\there\rcr", "tab\\there\\rcr"},
      {std::string("nul\0", 4) + "del\x7f", "nul\\u0000del\\u007F"},
      {"c1\xc2\x9b" "2J", "c1\\u009B2J"},
      {"plain \xc3\xa9t\xc3\xa9", "plain \xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string table = render_table({"name"}, {{c.cell}});
    EXPECT_NE(table.find("| " + c.shown + " |"), std::string::npos) << table;
    for (const char raw : {'\x1b', '\x07', '\x7f', '\t', '\r', '\0'}) {
      EXPECT_EQ(table.find(raw), std::string::npos);
    }
  }
  // Line feeds still break a cell into lines; headers are escaped too.
  EXPECT_EQ(render_table({"n\x1bx"}, {{"a\nb"}}),
            "+----------+\n| n\\u001Bx |\n+==========+\n| a        |\n| b        |\n+----------+");
  // The other formats keep their own escaping.
  const json value = {{"name", "a\x1b[31m"}};
  // JSON writes its own escape in lower case, unlike the upper-case digits in tables, and CSV at
  // this stage still holds the raw byte.
  EXPECT_NE(render_value(value, OutputFormat::Json).find("\\u001b[31m"), std::string::npos);
  EXPECT_EQ(render_csv({{"name"}, {{"a\x1b[31m"}}}), "name\na\x1b[31m");
}

TEST(HostileRendering, CsvAndMarkdownShowControlCharactersOnlyOnATerminal) {
  struct Case {
    std::string key;
    std::string shown;
  };
  const Case cases[] = {
      {"clip\x1b]52;c;ZWNobyBoaQ==\x07", "clip\\u001B]52;c;ZWNobyBoaQ==\\u0007"},
      {"title\x1b]0;owned\x1b\\", "title\\u001B]0;owned\\u001B\\"},
      {"red\x1b[31mtext\x1b[0m", "red\\u001B[31mtext\\u001B[0m"},
      {"over\rwrite", "over\\rwrite"},
      {"c1\xc2\x9b" "2J", "c1\\u009B2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string csv = render_csv({{"key"}, {{c.key}}});
    const std::string markdown = render_value(json{{"data", json::array({{{"key", c.key}}})}}, OutputFormat::Markdown);
    for (const std::string& text : {csv, markdown}) {
      // Both renderers leave the control characters in, and this last step replaces them when the
      // flag says the text goes to a terminal. Code that prints rendered text without this step
      // would send them on unchanged.
      const std::string shown = text_for_output(text, true);
      EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
      for (const char raw : {'\x1b', '\x07', '\r'}) EXPECT_EQ(shown.find(raw), std::string::npos) << shown;
      // In a pipe or a file the bytes stay exactly as rendered.
      EXPECT_EQ(text_for_output(text, false), text);
    }
  }
  // Line feeds keep breaking rows, and a CSV field with one stays quoted.
  EXPECT_EQ(text_for_output(render_csv({{"key"}, {{"a\nb\tc"}, {"d"}}}), true), "key\n\"a\nb\\tc\"\nd");
}

}  // namespace
}  // namespace zib::agent
