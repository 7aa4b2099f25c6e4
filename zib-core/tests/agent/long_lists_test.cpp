// Results that carry long lists (a thousand service request ids) and tables
// wider than the terminal: what a person reads is short, what a program
// reads keeps every value.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agent/markdown.hpp"
#include "agent/output.hpp"
#include "agent/output_format.hpp"
#include "agent/table.hpp"
#include "agent/table_cells.hpp"
#include "agent/table_model.hpp"
#include "platform/text/display_width.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

// The ids differ only in the number at the end, counted from 1, which lets a test tell from that
// suffix which items were shown.
json request_ids(std::size_t count) {
  json ids = json::array();
  for (std::size_t i = 1; i <= count; ++i) ids.push_back("0a1b2c3d4e5f60718293a4b5c6d7e8f9-" + std::to_string(i));
  return ids;
}

// Splits at line feeds and keeps empty pieces: "a\n" gives "a" and "", and empty text gives one
// empty line. The loop runs while start equals the size as well, or the piece after a final line
// feed would be lost.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Measures terminal columns instead of bytes: the two Chinese characters used below take six bytes
// but four columns, and the ellipsis takes three bytes but one column.
std::size_t widest_line(const std::string& text) {
  std::size_t widest = 0;
  for (const auto& line : lines_of(text)) widest = std::max(widest, platform::display_width(line));
  return widest;
}

TEST(LongListShortForm, CountAndFirstItemsOnlyForListsThatAreLong) {
  const json ids = request_ids(1024);
  EXPECT_EQ(long_list_short_form(ids),
            "1024 items: 0a1b2c3d4e5f60718293a4b5c6d7e8f9-1, 0a1b2c3d4e5f60718293a4b5c6d7e8f9-2, "
            "0a1b2c3d4e5f60718293a4b5c6d7e8f9-3, \u2026");
  // Being long takes both many items and wide text: four short names stay whole, and so do three
  // items of which one has 200 characters. Strings and objects are not shortened, even when a
  // string reads like a list or an object contains one.
  const std::vector<json> kept_whole = {
      json::array({"STANDARD", "IA", "ARCHIVE", "COLD_ARCHIVE"}),  // many items, narrow
      json::array({std::string(200, 'x'), "y", "z"}),               // wide, few items
      json::array(),
      json("a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z, 0, 1, 2"),
      json::object({{"a", request_ids(10)}}),
  };
  for (const auto& value : kept_whole) EXPECT_EQ(long_list_short_form(value), std::nullopt) << value;
  // Four items are enough once the text is wide. Items that are not strings appear as compact
  // JSON, and the 4 is hidden behind the ellipsis.
  EXPECT_EQ(long_list_short_form(json::array({json{{"k", std::string(60, 'v')}}, 1, 2, 3})),
            "4 items: {\"k\":\"" + std::string(60, 'v') + "\"}, 1, 2, \u2026");
}

TEST(LongListTables, DrawnTablesShowTheShortFormAndCsvEveryValue) {
  const json summary = {{"succeeded", 1993}, {"service_request_ids", request_ids(1024)}, {"failed", 0}};
  const TableModel fields = field_value_table(summary);
  // Without a width no column is cut to fit, so what is short here is short because of the list
  // form alone.
  const std::string drawn = render_result_table(fields, std::nullopt);
  EXPECT_NE(drawn.find("| service_request_ids | 1024 items: 0a1b2c3d4e5f60718293a4b5c6d7e8f9-1, "),
            std::string::npos)
      << drawn;
  // Only the last id ends in -1024. The count at the front of the cell has no hyphen before it, so
  // it does not match.
  EXPECT_EQ(drawn.find("-1024"), std::string::npos);
  // The short form takes 121 columns: 12 for the count, 3 times 34 for the ids, 6 for the
  // separators and 1 for the ellipsis. With the name column and the borders the line comes to 147.
  EXPECT_LT(widest_line(drawn), 160u);
  const std::string csv = render_csv(fields);
  for (const auto& id : request_ids(1024)) EXPECT_NE(csv.find(id.get<std::string>()), std::string::npos);

  // The choice is made cell by cell: in the same column, 50 ids are shortened while the one-item
  // list keeps its JSON text.
  const json rows = json::array({{{"key", "a"}, {"ids", request_ids(50)}}, {{"key", "b"}, {"ids", json::array({"x"})}}});
  const TableModel listing = row_list_table(rows, std::nullopt);
  const std::string listed = render_result_table(listing, std::nullopt);
  EXPECT_NE(listed.find("| 50 items: 0a1b2c3d4e5f60718293a4b5c6d7e8f9-1, "), std::string::npos) << listed;
  EXPECT_NE(listed.find("| [\"x\"]"), std::string::npos) << listed;
  EXPECT_NE(render_csv(listing).find("0a1b2c3d4e5f60718293a4b5c6d7e8f9-50"), std::string::npos);

  // Rows that are not objects have no member names to use as columns, so they are listed by their
  // position, counted from 0.
  const TableModel indexed = row_list_table(json::array({request_ids(8), "plain"}), std::nullopt);
  EXPECT_NE(render_result_table(indexed, std::nullopt).find("| 0     | 8 items: "), std::string::npos);
}

TEST(LongListTables, ATableWiderThanTheTerminalIsCutToItsWidth) {
  // The wide text sits in different places: in the first and the last column, in the second line
  // of a cell, and after double-width characters, where a cut that counted characters would come
  // out too wide.
  TableModel model{{"key", "size", "etag"},
                   {{"photos/2024/" + std::string(150, 'p') + ".jpg", "12", std::string(40, 'e')},
                    {"short", "3", "multi\n" + std::string(90, 'l')},
                    {"\u4e2d\u6587" + std::string(100, 'c'), "7", "e"}}};
  for (const std::size_t width : {120u, 80u, 40u}) {
    const std::string drawn = render_result_table(model, width);
    EXPECT_LE(widest_line(drawn), width) << width << "\n" << drawn;
    EXPECT_NE(drawn.find("| photos/2024/"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("\u2026 |"), std::string::npos) << drawn;
    // Only wide columns give up space. The size column stays four wide because of its header, so
    // 12 is followed by padding and not by an ellipsis.
    EXPECT_NE(drawn.find("| 12   |"), std::string::npos) << "a narrow column keeps its text\n" << drawn;
    EXPECT_NE(drawn.find("| multi"), std::string::npos) << drawn;
  }
  // A table that fits, and a terminal too narrow for any table.
  EXPECT_EQ(render_result_table(TableModel{{"a"}, {{"b"}}}, 80), render_table({"a"}, {{"b"}}));
  EXPECT_EQ(render_result_table(model, std::nullopt), render_table(model.headers, model.rows));
  const std::string cramped = render_result_table(model, 10);
  // Ten columns cannot hold this table, so it is drawn at its smallest width instead. That is one
  // border on the left, three more columns per table column for two blanks and a border, the uncut
  // size column of 4, and the two wide columns at kNarrowestCutColumn each.
  EXPECT_EQ(widest_line(cramped), 1 + 3 * 3 + kNarrowestCutColumn + 4 + kNarrowestCutColumn) << cramped;
}

TEST(LongListMarkdown, ALongListInsideTheResultIsOneLine) {
  const json envelope = {{"command", "jov-zib cp"},     {"status", "success"},
                         {"success", true},              {"request_id", "r"},
                         {"data", {{"succeeded", 1993}, {"service_request_ids", request_ids(1024)}}}};
  // Below the top level the list gets its own heading and then the short form, so no bullet with
  // an id may appear.
  const std::string report = render_markdown_envelope(envelope);
  EXPECT_NE(report.find("### service_request_ids\n\n1024 items: 0a1b2c3d4e5f60718293a4b5c6d7e8f9-1, "),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("- 0a1b"), std::string::npos);
  // The result's own list stays whole.
  const std::string whole = render_markdown_value(request_ids(40), 0);
  // There are 40 bullets, and lines_of adds an empty piece after the last line feed, which makes
  // 41.
  EXPECT_EQ(lines_of(whole).size(), 41u);
}

TEST(TerminalColumns, ColumnsVariableNamesAPositiveWidth) {
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::size_t>>> cases = {
      {"120", 120}, {" 80 ", 80}, {"1", 1}, {std::nullopt, std::nullopt}, {"", std::nullopt},
      {"0", std::nullopt}, {"-5", std::nullopt}, {"12x", std::nullopt}, {"9999999", std::nullopt},
  };
  // Text that is not a whole positive number gives no width, and neither does an unset variable.
  // Blanks around the number are accepted, a trailing letter is not, and 9999999 is refused as too
  // large.
  for (const auto& [text, columns] : cases) EXPECT_EQ(columns_from_variable(text), columns) << text.value_or("(unset)");
}

}  // namespace
}  // namespace zib::agent
