/*
 * Compares rendered Markdown with the exact expected text, blank lines included. The envelope
 * renderer writes a title, the status and then sections for the parts that are present; a value
 * without a command goes to the plain value rendering instead. That rendering chooses a form by
 * shape: flat objects and rows of them become tables, other arrays become lists, and objects
 * holding containers become headings whose level follows the depth.
 */
#include "agent/markdown.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using nlohmann::json;

// The ec and status_code members are null here, and the expected texts show no trace of them.
json envelope_with(json data) {
  return json{{"command", "jov-zib stat"}, {"status", "success"}, {"success", true},
              {"request_id", "01HZX3K9Q4V7N2B8C5D6E7F8G9"}, {"ec", nullptr},
              {"status_code", nullptr}, {"data", std::move(data)}};
}

TEST(MarkdownEnvelope, FlatDataBecomesAFieldValueTable) {
  // The rows come out as count, name although name was given first, because nlohmann::json keeps
  // the members of an object sorted by key.
  EXPECT_EQ(render_markdown_envelope(envelope_with(json{{"name", "a"}, {"count", 2}})),
            "# `jov-zib stat`\n\n"
            "**Status:** ✅ success\n\n"
            "**Request ID:** `01HZX3K9Q4V7N2B8C5D6E7F8G9`\n\n"
            "## Data\n\n"
            "| Field | Value |\n"
            "| --- | --- |\n"
            "| `count` | 2 |\n"
            "| `name` | a |\n"
            "\n");
}

TEST(MarkdownEnvelope, HeaderVariants) {
  // Null is treated differently by position: a null request_id drops its line, while null data
  // keeps its section and is shown as _null_.
  json null_data = envelope_with(nullptr);
  null_data["request_id"] = nullptr;
  EXPECT_EQ(render_markdown_envelope(null_data),
            "# `jov-zib stat`\n\n**Status:** ✅ success\n\n## Data\n\n_null_\n\n");

  // What makes this an envelope is that the command member exists. A command or status of the
  // wrong type is replaced by a fixed text and does not fail.
  const json odd = {{"command", 7}, {"status", false}};
  EXPECT_EQ(render_markdown_envelope(odd), "# `(unknown command)`\n\n**Status:** `unknown`\n\n");

  // Null pagination is left out together with its heading, unlike null data.
  const json error_status = {{"command", "c"}, {"status", "error"}, {"pagination", nullptr}};
  EXPECT_EQ(render_markdown_envelope(error_status), "# `c`\n\n**Status:** ❌ error\n\n");

  // A status without a symbol of its own is printed as code, and members the renderer does not
  // know, such as extra, are dropped.
  const json paged = {{"command", "c"}, {"status", "failed"},
                      {"pagination", {{"total_returned", 3}}}, {"extra", "ignored"}};
  EXPECT_EQ(render_markdown_envelope(paged),
            "# `c`\n\n**Status:** `failed`\n\n## Pagination\n\n"
            "| Field | Value |\n| --- | --- |\n| `total_returned` | 3 |\n\n");
}

TEST(MarkdownEnvelope, ValueWithoutCommandIsRenderedAsAValue) {
  EXPECT_EQ(render_markdown_envelope(json{{"status", "ok"}, {"n", 1}}),
            "| Field | Value |\n| --- | --- |\n| `n` | 1 |\n| `status` | ok |\n");
  EXPECT_EQ(render_markdown_envelope(json::array()), "_(empty list)_\n");
}

TEST(MarkdownValue, Scalars) {
  // A string alone is printed bare, while numbers and booleans are set as code. The pipe in a|b is
  // not escaped because there is no table for it to break, and a line feed turns the string into a
  // fenced block.
  const std::pair<json, const char*> cases[] = {
      {json(nullptr), "_null_\n"},
      {json(true), "`true`\n"},
      {json(12), "`12`\n"},
      {json(-1.5), "`-1.5`\n"},
      {json(""), "_(empty)_\n"},
      {json("a|b"), "a|b\n"},
      {json("line1\nline2"), "```\nline1\nline2\n```\n"},
      {json::object(), "_(empty object)_\n"},
      {json::array(), "_(empty list)_\n"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(render_markdown_value(value, 0), expected) << value.dump();
  }
}

TEST(MarkdownValue, ArrayOfFlatObjectsIsATableWithColumnsInFirstAppearanceOrder) {
  // The first row brings column b, the second adds a and c. A null and a missing member both leave
  // the cell empty, and inside a table the pipe has to be escaped or it would start a new cell.
  const json rows = json::array({json{{"b", "x|y"}}, json{{"b", nullptr}, {"a", true}, {"c", 1.5}}});
  EXPECT_EQ(render_markdown_value(rows, 0),
            "| b | a | c |\n"
            "| --- | --- | --- |\n"
            "| x\\|y |  |  |\n"
            "|  | true | 1.5 |\n");
}

TEST(MarkdownValue, ArraysThatAreNotTablesBecomeLists) {
  // One row that holds an array is enough to rule out the table, as is a row that is not an
  // object. The item's content is indented by two blanks so that it stays part of its bullet.
  EXPECT_EQ(render_markdown_value(json::array({json{{"a", json::array({1})}}, 2}), 0),
            "- \n  #### a\n  \n  - `1`\n- `2`\n");
  // Empty objects would give a table without columns, so they are listed.
  EXPECT_EQ(render_markdown_value(json::array({json::object(), json::object()}), 0),
            "- _(empty object)_\n- _(empty object)_\n");
  EXPECT_EQ(render_markdown_value(json::array({json::array({1, 2}), "x"}), 0),
            "- \n  - `1`\n  - `2`\n- x\n");
  // CRLF becomes a plain line feed, so the fenced lines can be indented one by one.
  EXPECT_EQ(render_markdown_value(json::array({"a\r\nb"}), 0), "- \n  ```\n  a\n  b\n  ```\n");
}

TEST(MarkdownValue, NestedObjectsBecomeHeadingsCappedAtSixHashes) {
  // A heading has three hashes plus one per level, at most six: l3 reaches six, and leaf would
  // need seven but stays at six. The value ends its own line, and each of the five headings adds
  // one more line feed after its content, hence six at the end.
  const json nested = {{"l0", {{"l1", {{"l2", {{"l3", {{"leaf", 1}}}}}}}}}};
  EXPECT_EQ(render_markdown_value(nested, 0),
            "### l0\n\n"
            "#### l1\n\n"
            "##### l2\n\n"
            "###### l3\n\n"
            "###### leaf\n\n"
            "`1`\n\n\n\n\n\n");
}

TEST(MarkdownValue, DepthZeroObjectWithAContainerUsesHeadings) {
  // One container member moves the whole object to headings, so even the scalar a gets a heading
  // and not a table row.
  EXPECT_EQ(render_markdown_value(json{{"a", 1}, {"b", json::array({"x"})}}, 0),
            "### a\n\n`1`\n\n### b\n\n- x\n\n");
}

}  // namespace
}  // namespace zib::agent
