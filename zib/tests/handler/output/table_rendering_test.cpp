/*
 * Checks the steps that turn a JSON result into terminal text. A value is first reduced to the
 * part worth showing, either an envelope's data or a raw response's body; then an array of rows is
 * chosen, and the result is shaped into headers and rows of strings. The two renderers are tested
 * on whole values, so their cases also run through those steps. Pagination and the verbose line
 * come from the envelope around the data, which is why a value that is no envelope gets neither.
 */
#include "zib/src/handler/output/table_rendering.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;
using Headers = std::vector<std::string>;

// Builds a successful envelope around the data. Tests that need pagination add it afterwards,
// beside data and not inside it.
json envelope_of(json data) {
  return json{{"command", "jov-zib ls"}, {"data", std::move(data)}, {"request_id", "R1"},
              {"status", "success"}, {"success", true}};
}

TEST(CellText, WritesEveryKindOfValue) {
  // Null becomes an empty cell and a string keeps its text without JSON quotes. Arrays and objects
  // become compact JSON with sorted keys, since nlohmann::json keeps object members in key order:
  // b, a is written as a, b.
  const std::vector<std::pair<json, std::string>> cases = {
      {nullptr, ""},
      {true, "true"},
      {false, "false"},
      {42, "42"},
      {-7, "-7"},
      {1.5, "1.5"},
      {"plain, \"text\"", "plain, \"text\""},
      {json::array({1, "a", nullptr}), "[1,\"a\",null]"},
      {json{{"b", 2}, {"a", json::array()}}, "{\"a\":[],\"b\":2}"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(cell_text(value), expected) << value;
}

TEST(CsvField, QuotesOnlyTextThatWouldBreakTheRecord) {
  // A comma, a quote, a line feed or a carriage return is each enough to have the field quoted.
  // Inner quotes are doubled, so say "hi" becomes "say ""hi""". Empty text stays empty, without a
  // pair of quotes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(csv_field(text), expected) << text;
}

TEST(TableSource, PicksTheEnvelopeDataAndTheRawResponseBody) {
  const json raw_with_body = {{"status_code", 200}, {"headers", json::object()},
                              {"body", json{{"k", 1}}}};
  // A null body counts as no body: the whole record is kept, so its status code and headers can
  // still be shown.
  const json raw_without_body = {{"status_code", 200}, {"headers", json::object()},
                                 {"body", nullptr}};
  const json envelope_without_data = {{"status", "success"}, {"command", "c"}};
  // The status is a number, so this is not taken for an envelope and its data, 5, is not
  // unwrapped.
  const json status_not_text = {{"status", 1}, {"command", "c"}, {"data", 5}};

  EXPECT_EQ(table_source(json("text")), json("text"));
  EXPECT_EQ(table_source(json::array({1})), json::array({1}));
  EXPECT_EQ(table_source(envelope_of(json::array({1, 2}))), json::array({1, 2}));
  EXPECT_EQ(table_source(envelope_of("s")), json("s"));
  // Two layers come off here: the envelope gives its data, and that raw response gives its body.
  EXPECT_EQ(table_source(envelope_of(raw_with_body)), json({{"k", 1}}));
  EXPECT_EQ(table_source(envelope_of(raw_without_body)), raw_without_body);
  EXPECT_EQ(table_source(raw_with_body), json({{"k", 1}}));
  EXPECT_EQ(table_source(envelope_without_data), envelope_without_data);
  EXPECT_EQ(table_source(status_not_text), status_not_text);
}

TEST(SelectTableRows, ChoosesTheArrayByTheColumnList) {
  // With the columns name and size, a_strings scores 0, b_partial 1, c_full 2 and d_tie 2. The
  // text "skip" in c_full does not spoil the score of the object after it.
  const json object = {
      {"a_strings", json::array({"x", "y"})},
      {"b_partial", json::array({json{{"name", "n"}}})},
      {"c_full", json::array({"skip", json{{"name", "n"}, {"size", 1}}})},
      {"d_tie", json::array({json{{"name", "n"}, {"size", 1}}})},
      {"e_scalar", 3},
  };
  // The result points into the value passed in, so the tests compare addresses and that value must
  // outlive the pointer. The calls below that pass a temporary expect nullptr.
  const ColumnList columns = {"name", "size"};
  // The first array with the highest score wins; a later tie does not replace it.
  EXPECT_EQ(select_table_rows(object, columns), &object["c_full"]);
  // Every array scores 0: the first one in key order.
  EXPECT_EQ(select_table_rows(object, ColumnList{"other"}), &object["a_strings"]);
  // An empty list takes the first array, no list only a single array.
  EXPECT_EQ(select_table_rows(object, ColumnList{}), &object["a_strings"]);
  // Four arrays and no column list leave nothing to choose by, so no rows are selected.
  EXPECT_EQ(select_table_rows(object, std::nullopt), nullptr);
  // The only array is taken even though it is empty and has a scalar beside it.
  const json single = {{"items", json::array()}, {"count", 0}};
  EXPECT_EQ(select_table_rows(single, std::nullopt), &single["items"]);
  EXPECT_EQ(select_table_rows(json{{"count", 0}}, columns), nullptr);
  EXPECT_EQ(select_table_rows(json("s"), columns), nullptr);

  // A listing's entries begin with a folder that lacks some columns; its
  // objects array has more of them in its first item but fewer overall.
  const json listing = {
      {"entries", json::array({json{{"entry_type", "directory"}, {"key", "p/a/"}},
                               json{{"entry_type", "file"}, {"key", "p/b"}, {"size", 1},
                                    {"last_modified", "t"}, {"storage_class", "STANDARD"}}})},
      {"objects", json::array({json{{"key", "p/b"}, {"size", 1}, {"last_modified", "t"},
                                    {"storage_class", "STANDARD"}}})},
  };
  // By first items alone objects would win, with four of the five columns against two. The second
  // entry has all five, so entries must be chosen.
  EXPECT_EQ(select_table_rows(listing, ColumnList{"entry_type", "key", "size", "last_modified", "storage_class"}),
            &listing["entries"]);
}

struct ModelCase {
  std::string name;
  json value;
  // No value means that no column list was given, which differs from a list that is empty.
  std::optional<ColumnList> columns;
  Headers headers;
  Rows rows;
};

TEST(BuildTableModel, ShapesEveryKindOfResult) {
  // The second item has no size and neither item has an owner, so those cells are empty. The etag
  // is left out because the column list does not name it.
  const json listing_body = {
      {"contents", json::array({json{{"size", 3}, {"key", "a"}, {"etag", "e1"}},
                                json{{"key", "b,c"}}})},
      {"name", "bucket"},
  };
  // With its body null, the record itself becomes field and value rows. Members of headers get
  // dotted names such as headers.x-multi, and the two values of that header are joined as "v1,
  // v2".
  const json head_record = {
      {"status_code", 200},
      {"headers", json{{"content-length", "3"}, {"x-multi", json::array({"v1", "v2"})}}},
      {"body", nullptr},
  };
  const std::vector<ModelCase> cases = {
      {"raw listing body with a column list",
       envelope_of({{"status_code", 200}, {"headers", json::object()}, {"body", listing_body}}),
       ColumnList{"key", "size", "owner"},
       {"key", "size", "owner"},
       {{"a", "3", ""}, {"b,c", "", ""}}},
      {"raw record with a null body",
       envelope_of(head_record),
       std::nullopt,
       {"field", "value"},
       {{"body", ""}, {"headers.content-length", "3"}, {"headers.x-multi", "v1, v2"},
        {"status_code", "200"}}},
      {"empty list without columns", envelope_of(json::array()), std::nullopt, {}, {}},
      {"two arrays without columns",
       envelope_of({{"ids", json::array({1, 2})}, {"objs", json::array({json{{"k", 1}}})}}),
       std::nullopt,
       {"field", "value"},
       {{"ids", "1, 2"}, {"objs", "[{\"k\":1}]"}}},
      {"mixed array",
       envelope_of(json::array({json{{"k", 1}}, "text", nullptr})),
       std::nullopt,
       {"index", "value"},
       {{"0", "{\"k\":1}"}, {"1", "text"}, {"2", ""}}},
      {"object rows without columns",
       json::array({json{{"b", 1}, {"a", 2}}, json{{"c", true}}}),
       std::nullopt,
       {"a", "b", "c"},
       {{"2", "1", ""}, {"", "", "true"}}},
      {"single string", json("only"), std::nullopt, {"value"}, {{"only"}}},
      {"null", json(nullptr), std::nullopt, {"value"}, {{""}}},
  };
  // Headers and rows are compared separately, so a failure shows which half is wrong. Without a
  // column list, object rows use the sorted union of their keys: {b, a} and {c} give a, b, c, with
  // empty cells for absent keys.
  for (const auto& c : cases) {
    const auto model = build_table_model(c.value, c.columns);
    EXPECT_EQ(model.headers, c.headers) << c.name;
    EXPECT_EQ(model.rows, c.rows) << c.name;
  }
}

TEST(RenderCsvOutput, WritesHeaderAndQuotedFields) {
  const json rows = envelope_of(json::array(
      {json{{"key", "a,b"}, {"note", "say \"hi\""}}, json{{"key", "two\nlines"}, {"note", 1}}}));
  // Records are separated by a line feed and the last one has none after it. The line feed inside
  // "two\nlines" stays in its quoted field and starts no new record.
  EXPECT_EQ(render_csv_output(rows, std::nullopt),
            "key,note\n\"a,b\",\"say \"\"hi\"\"\"\n\"two\nlines\",1");
  // A column name that holds a comma is quoted too, so the header keeps its width.
  EXPECT_EQ(render_csv_output(json::array({json{{"a,b", 1}}}), std::nullopt), "\"a,b\"\n1");
  // An array that mixes text and objects is listed by position, counted from 0. The object is
  // written as JSON first and then quoted as a CSV field, which doubles its quotes.
  EXPECT_EQ(render_csv_output(json::array({"x", json{{"k", 1}}}), std::nullopt),
            "index,value\n0,x\n1,\"{\"\"k\"\":1}\"");
  EXPECT_EQ(render_csv_output(json{{"a", json{{"b", "x,y"}}}}, std::nullopt),
            "field,value\na.b,\"x,y\"");
  EXPECT_EQ(render_csv_output(json("one, two"), std::nullopt), "value\n\"one, two\"");
  // An empty list has no headers either, so the output is empty text and not a blank header line.
  EXPECT_EQ(render_csv_output(envelope_of(json::array()), std::nullopt), "");
}

TEST(RenderTableOutput, DrawsTheTableWithVerboseLineAndFooter) {
  json value = envelope_of(json::array({json{{"key", "a"}, {"size", 1}}}));
  // Pagination sits next to data in the envelope; the footer is made from it and the rows are not
  // affected.
  value["pagination"] = {{"next_token", "tok"}, {"total_returned", 1}};
  const auto out = render_table_output(value, std::nullopt, true);
  EXPECT_EQ(out.verbose_line, "[success] jov-zib ls (request_id=R1)");
  // Each column is as wide as its longest text plus a space on both sides: 3 + 2 = 5 for key and 4
  // + 2 = 6 for size. The line under the header runs through the column border, so it has 5 + 1 +
  // 6 = 12 equals signs.
  EXPECT_EQ(out.table,
            "+-----+------+\n"
            "| key | size |\n"
            "+============+\n"
            "| a   | 1    |\n"
            "+-----+------+");
  EXPECT_EQ(out.footer, "Total: 1 (next_token=tok)");

  EXPECT_FALSE(render_table_output(value, std::nullopt, false).verbose_line);
}

TEST(RenderTableOutput, VerboseLineShowsNonTextMembersAsEmpty) {
  // A number under command and a null under request_id do not stop the line from being written.
  // Both print as empty text, which leaves two spaces after [failed].
  const json value = {{"status", "failed"}, {"command", 7}, {"request_id", nullptr}};
  EXPECT_EQ(render_table_output(value, std::nullopt, true).verbose_line,
            "[failed]  (request_id=)");
}

TEST(RenderTableOutput, NonEnvelopeGetsNeitherVerboseLineNorFooter) {
  // A text status with pagination does not make an envelope, so the total of 3 must not appear as
  // a footer.
  const json value = {{"pagination", json{{"total_returned", 3}}}, {"status", "success"}};
  const auto out = render_table_output(value, std::nullopt, true);
  EXPECT_FALSE(out.verbose_line);
  EXPECT_FALSE(out.footer);
}

TEST(RenderTableOutput, FooterCountsOnlyWholeTotalsAndNonEmptyTokens) {
  // Zero is a valid total, but -1, 2.5 and the text "5" are not. A token without a valid total
  // stands alone, without parentheses, and when neither part is usable there is no footer instead
  // of an empty one.
  const std::vector<std::pair<json, std::optional<std::string>>> cases = {
      {json{{"total_returned", 5}, {"next_token", ""}}, "Total: 5"},
      {json{{"total_returned", 0}}, "Total: 0"},
      {json{{"total_returned", -1}, {"next_token", "t"}}, "next_token=t"},
      {json{{"total_returned", 2.5}, {"next_token", "t"}}, "next_token=t"},
      {json{{"total_returned", "5"}, {"next_token", 3}}, std::nullopt},
      {json::object(), std::nullopt},
      {json("not an object"), std::nullopt},
  };
  for (const auto& [pagination, expected] : cases) {
    // The data is an empty object, so the footer is shown to depend on pagination alone.
    json value = envelope_of(json::object());
    value["pagination"] = pagination;
    EXPECT_EQ(render_table_output(value, std::nullopt, false).footer, expected) << pagination;
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
