/*
 * Tests the steps that turn a JSON value into rows and text. tabular_model takes the data of an
 * envelope, or the whole value when there is none, lays it out as headers and rows, and drive_csv
 * writes such a model as text. The tests of cell_text, find_row_list and is_envelope_value fix the
 * rules for single cells, for the choice of the row array and for what counts as an envelope.
 * pagination_line builds the closing line from an envelope's pagination.
 */
#include "kelmor/src/handler/output/output_rows.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

TEST(CellText, GivesTheTextOfEachKindOfValue) {
  struct Case {
    const char* value;
    const char* text;
  };
  // Null becomes empty text and a top-level string loses its quotes, while strings inside arrays
  // keep theirs. Object keys come out sorted because nlohmann::json stores them in an ordered map:
  // {"b":1,"a":null} gives {"a":null,"b":1}.
  const Case cases[] = {
      {"null", ""},           {"true", "true"},         {"false", "false"},
      {"42", "42"},           {"-7", "-7"},             {"1.5", "1.5"},
      {R"("a b")", "a b"},    {R"([1,"x"])", R"([1,"x"])"}, {R"({"b":1,"a":null})", R"({"a":null,"b":1})"},
      {"[]", "[]"},           {"{}", "{}"},
  };
  for (const auto& c : cases) EXPECT_EQ(cell_text(json::parse(c.value)), c.text) << c.value;
}

// A lone carriage return is quoted too: CSV readers take it for a line break,
// so unquoted it would split the row.
TEST(DriveCsv, QuotesCommaQuoteLineFeedAndCarriageReturn) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A quoted field doubles its inner quotes before the outer pair is added, so say "hi" becomes
  // "say ""hi""". The empty text stays empty rather than becoming a pair of quotes.
  const Case cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const agent::TableModel model{{"h"}, {{c.text}}};
    EXPECT_EQ(drive_csv(model), std::string("h\n") + c.field) << c.text;
  }
}

TEST(IsEnvelopeValue, NeedsAStringStatusAndACommand) {
  // The command key needs only to be present, so null is enough, but status must be a string.
  EXPECT_TRUE(is_envelope_value(json::parse(R"({"status":"success","command":null})")));
  EXPECT_FALSE(is_envelope_value(json::parse(R"({"status":true,"command":"c"})")));
  EXPECT_FALSE(is_envelope_value(json::parse(R"({"status":"success"})")));
  EXPECT_FALSE(is_envelope_value(json::parse(R"(["status","command"])")));
}

TEST(FindRowList, ChoosesTheArrayThatHoldsTheRows) {
  struct Case {
    const char* name;
    const char* subject;
    std::optional<ColumnList> columns;
    const char* rows;  // nullptr: no row list
  };
  // Two arrays without columns are ambiguous and give no list. With columns, the array whose rows
  // have a named key wins: b picks folders. If no row matches, an empty array is preferred to a
  // filled one, and failing that the sole array is taken, even if it holds no objects.
  const Case cases[] = {
      {"array is its own list", R"([1,2])", std::nullopt, "[1,2]"},
      {"scalar has none", R"("x")", std::nullopt, nullptr},
      {"only array member", R"({"n":1,"items":[{"a":1}]})", std::nullopt, R"([{"a":1}])"},
      {"two arrays without columns", R"({"files":[{"a":1}],"folders":[{"b":2}]})", std::nullopt,
       nullptr},
      {"no array member", R"({"n":1})", std::nullopt, nullptr},
      {"columns pick the matching array", R"({"files":[{"a":1}],"folders":[{"b":2}]})",
       ColumnList{"b"}, R"([{"b":2}])"},
      {"columns fall back to the first empty array",
       R"({"a":[{"x":1}],"b":[],"c":[]})", ColumnList{"y"}, "[]"},
      {"columns without any match fall back to the only array",
       R"({"a":["s"]})", ColumnList{"y"}, R"(["s"])"},
  };
  for (const auto& c : cases) {
    // Kept as a named value so that a pointer into it stays valid while the rows are compared.
    const auto subject = json::parse(c.subject);
    const json* rows = find_row_list(subject, c.columns);
    if (c.rows == nullptr) {
      EXPECT_EQ(rows, nullptr) << c.name;
    } else {
      ASSERT_NE(rows, nullptr) << c.name;
      EXPECT_EQ(*rows, json::parse(c.rows)) << c.name;
    }
  }
}

TEST(TabularModel, BuildsEachLayout) {
  struct Case {
    const char* name;
    const char* value;
    std::optional<ColumnList> columns;
    std::vector<std::string> headers;
    Rows rows;
  };
  // A row lacking a header's key gets an empty cell, as b does for size. Rows that are not all
  // objects are numbered from 0 in an index column. In the plan case the nested object becomes the
  // dotted field summary.destructive, and the list entries request_plan[0] and [1] follow after
  // the plain fields, although request_plan sorts before summary.
  const Case cases[] = {
      {"object rows from envelope data",
       R"({"status":"success","command":"c","data":[{"name":"a","size":1},{"name":"b"}]})",
       std::nullopt, {"name", "size"}, {{"a", "1"}, {"b", ""}}},
      {"mixed rows use index and value", R"([{"a":1},"s",null])", std::nullopt,
       {"index", "value"}, {{"0", R"({"a":1})"}, {"1", "s"}, {"2", ""}}},
      {"two arrays fall back to fields",
       R"({"status":"success","command":"c","data":{"files":[{"p":"x"}],"folders":[{"f":"y"}]}})",
       std::nullopt, {"field", "value"}, {{"files", R"([{"p":"x"}])"}, {"folders", R"([{"f":"y"}])"}}},
      {"columns choose the array",
       R"({"status":"success","command":"c","data":{"files":[{"p":"x"}],"folders":[{"f":"y"}]}})",
       ColumnList{"f", "g"}, {"f", "g"}, {{"y", ""}}},
      {"envelope without data uses the whole value", R"({"status":"s","command":"c"})",
       std::nullopt, {"field", "value"}, {{"command", "c"}, {"status", "s"}}},
      {"scalar subject", R"(7)", std::nullopt, {"value"}, {{"7"}}},
      {"empty list without columns", R"([])", std::nullopt, {}, {}},
      {"a plan is one record: its fields, then its steps",
       R"({"status":"success","command":"c","data":{"dry_run":true,"description":"Delete x",
          "request_plan":["list_files","delete_file"],"summary":{"destructive":true}}})",
       std::nullopt, {"field", "value"},
       {{"description", "Delete x"}, {"dry_run", "true"}, {"summary.destructive", "true"},
        {"request_plan[0]", "list_files"}, {"request_plan[1]", "delete_file"}}},
  };
  for (const auto& c : cases) {
    const auto model = tabular_model(json::parse(c.value), c.columns);
    EXPECT_EQ(model.headers, c.headers) << c.name;
    EXPECT_EQ(model.rows, c.rows) << c.name;
  }
}

TEST(DriveCsv, LeavesHeadersAsTheyStandAndEscapesCells) {
  agent::TableModel model{{"a,b", "c"}, {{"1,2", "x\ry"}, {"\"q\"", ""}}};
  // The cell "q" turns into three quotes, q and three quotes: one outer pair plus each inner quote
  // doubled. The comma at the end stands before the empty last cell, and no line break follows the
  // last row.
  EXPECT_EQ(drive_csv(model), "a,b,c\n\"1,2\",\"x\ry\"\n\"\"\"q\"\"\",");
  EXPECT_EQ(drive_csv(agent::TableModel{}), "");
}

TEST(PaginationLine, TellsTotalAndContinuation) {
  struct Case {
    const char* pagination;
    std::optional<std::string> line;
  };
  // A filled next_marker beats next_token, while an empty or null one is passed over. A total of 0
  // is still shown, but -1 and 1.5 are not counts and are dropped; with nothing left to tell there
  // is no line.
  const Case cases[] = {
      {R"({"next_marker":"","next_token":"t1","total_returned":5})", "Total: 5 (next_token=t1)"},
      {R"({"next_marker":"m","next_token":"t1","total_returned":5})", "Total: 5 (next_marker=m)"},
      {R"({"total_returned":0})", "Total: 0"},
      {R"({"next_token":"t"})", "next_token=t"},
      {R"({"total_returned":-1,"next_marker":null})", std::nullopt},
      {R"({"total_returned":1.5})", std::nullopt},
      {R"("not an object")", std::nullopt},
  };
  for (const auto& c : cases) {
    json value = {{"status", "success"}, {"command", "c"}};
    value["pagination"] = json::parse(c.pagination);
    EXPECT_EQ(pagination_line(value), c.line) << c.pagination;
  }
  // The same kind of pagination gives no line here because the value lacks status and command and
  // so is no envelope.
  EXPECT_EQ(pagination_line(json::parse(R"({"pagination":{"total_returned":1}})")), std::nullopt);
}

}  // namespace
}  // namespace zib::kelmor::handler
