/*
 * Checks how parsed JSON turns into headers and text cells: row_list_table takes an array of rows,
 * field_value_table takes a single object.
 */
#include "agent/table_model.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using nlohmann::json;
using Names = std::vector<std::string>;
using Cells = std::vector<std::vector<std::string>>;

TEST(RowListTable, ObjectRowsIndexRowsAndFields) {
  struct Case {
    const char* name;
    const char* rows;
    std::optional<Names> columns;
    Names headers;
    Cells cells;
  };
  // nlohmann::json keeps object keys sorted, so the first row yields a before b although its text
  // has b first; c joins from the second row. A null and a missing member both give an empty cell.
  // One row that is not an object switches the whole list to index and value, even when columns
  // were given.
  const Case cases[] = {
      {"member names in order of first appearance", R"([{"b":1,"a":2},{"c":null,"a":"x"}])", std::nullopt,
       {"a", "b", "c"}, {{"2", "1", ""}, {"x", "", ""}}},
      {"given columns, a missing member empty", R"([{"k":"v","n":3}])", Names{"n", "z"}, {"n", "z"}, {{"3", ""}}},
      {"a row not an object: index and value", R"([{"a":1},"s",null])", Names{"a"}, {"index", "value"},
       {{"0", R"({"a":1})"}, {"1", "s"}, {"2", ""}}},
      {"no rows, no columns", "[]", std::nullopt, {}, {}},
  };
  for (const auto& c : cases) {
    const TableModel model = row_list_table(json::parse(c.rows), c.columns);
    EXPECT_EQ(model.headers, c.headers) << c.name;
    EXPECT_EQ(model.rows, c.cells) << c.name;
  }

  // Nested objects are flattened into dotted field names, while an array of plain values is joined
  // into one cell.
  const TableModel fields = field_value_table(json::parse(R"({"b":{"c":1,"d":["x","y"]},"a":true})"));
  EXPECT_EQ(fields.headers, (Names{"field", "value"}));
  EXPECT_EQ(fields.rows, (Cells{{"a", "true"}, {"b.c", "1"}, {"b.d", "x, y"}}));
}

}  // namespace
}  // namespace zib::agent
