/*
 * Pins the exact text of two renderings of string cells, the framed ASCII table and CSV. Whole
 * outputs are compared, so a changed border, pad or separator fails here even when the data is
 * right. Neither form ends in a newline, and both give an empty string for empty input.
 */
#include "agent/csv.hpp"
#include "agent/output.hpp"
#include "agent/table.hpp"

#include <gtest/gtest.h>

namespace zib::agent {
namespace {

TEST(RenderTable, DrawsTheFullAsciiStyle) {
  // A column is as wide as its widest cell plus one space on each side: "size" needs 4 + 2 = 6
  // dashes. The rule under the header has no junctions, so it spans 5 + 1 + 6 = 12 signs.
  EXPECT_EQ(render_table({"key", "size"}, {{"a", "1"}, {"b", "22"}}),
            "+-----+------+\n"
            "| key | size |\n"
            "+============+\n"
            "| a   | 1    |\n"
            "|-----+------|\n"
            "| b   | 22   |\n"
            "+-----+------+");
}

TEST(RenderTable, MeasuresByDisplayWidth) {
  // The three Chinese characters take nine bytes but six terminal columns, so the first column is
  // six wide, and the three-column "été" gets three pad spaces. Counting bytes or code points
  // would misplace the borders.
  EXPECT_EQ(render_table({"name", "n"}, {{"\u4e2d\u6587\u540d", "1"}, {"\u00e9t\u00e9", "2"}}),
            "+--------+---+\n"
            "| name   | n |\n"
            "+============+\n"
            "| 中文名 | 1 |\n"
            "|--------+---|\n"
            "| été    | 2 |\n"
            "+--------+---+");
}

TEST(RenderTable, MultiLineCellsSpanLinesOfTheirRow) {
  EXPECT_EQ(render_table({"k", "v"}, {{"a", "one\ntwo"}}),
            "+---+-----+\n"
            "| k | v   |\n"
            "+=========+\n"
            "| a | one |\n"
            "|   | two |\n"
            "+---+-----+");
}

TEST(RenderTable, EdgeShapes) {
  EXPECT_EQ(render_table({}, {}), "");
  EXPECT_EQ(render_table({"only"}, {}), "+------+\n| only |\n+------+");
  // A row shorter than the headers is filled up with empty cells.
  EXPECT_EQ(render_table({"a", "b"}, {{"1"}}),
            "+---+---+\n| a | b |\n+=======+\n| 1 |   |\n+---+---+");
  // Without headers the rows alone set the column count, and the header line and its "=" rule are
  // dropped. A column of empty text still keeps its two padding spaces.
  EXPECT_EQ(render_table({}, {{"x", ""}}), "+---+--+\n| x |  |\n+---+--+");
}

TEST(CsvQuoteField, QuotesOnlyWhenNeeded) {
  // A comma, a quote, a carriage return or a line feed forces quoting, and inner quotes are
  // doubled, so a lone quote becomes four. Spaces alone or an empty field do not.
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"cr\r", "\"cr\r\""},
      {"lf\n", "\"lf\n\""},
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(csv_quote_field(field), expected);
}

TEST(RenderCsv, QuotesEveryFieldThatNeedsIt) {
  // The empty last field still leaves its comma, which keeps the column count equal in both lines.
  EXPECT_EQ(render_csv(TableModel{{"key", "note,s"}, {{"a", "x,y"}, {"b", ""}}}),
            "key,\"note,s\"\na,\"x,y\"\nb,");
  EXPECT_EQ(render_csv(TableModel{}), "");
}

}  // namespace
}  // namespace zib::agent
