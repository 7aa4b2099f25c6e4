/*
 * Checks how JSON values become table text: single cells, joined lists, nested objects flattened
 * into dotted paths, and the choice of the array that supplies a table's rows. The flattening
 * tests build on the cell rules, since each flattened member ends in a cell text.
 */
#include "agent/table_cells.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using nlohmann::json;
using FieldRows = std::vector<FieldRow>;

// The flattened members as (path, text) rows.
FieldRows flattened_rows(std::string_view prefix, const json& object) {
  // Reduces each flattened member to its path and text, so that a whole result can be compared at
  // once.
  FieldRows rows;
  for (FlattenedField& field : flattened_fields(prefix, object)) rows.emplace_back(field.path, field.text);
  return rows;
}

// A string on its own is written bare, but inside an array or object it keeps its JSON quotes.
// Null is an empty cell on its own and the word null inside a container.
TEST(TableCellText, WritesEachKindOfValue) {
  const std::vector<std::pair<json, std::string>> cases = {
      {nullptr, ""},
      {true, "true"},
      {false, "false"},
      {0, "0"},
      {-7, "-7"},
      {18446744073709551615ULL, "18446744073709551615"},
      {1.5, "1.5"},
      {"", ""},
      {"a \"b\", c\nd", "a \"b\", c\nd"},
      {json::array(), "[]"},
      {json::object(), "{}"},
      {json::array({1, "x", nullptr}), R"([1,"x",null])"},
      {json{{"b", 1}, {"a", json::array({true})}}, R"({"a":[true],"b":1})"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(cell_text(value), text) << value;
}

// An empty array counts as a scalar list, while a single null or nested container among the
// elements rules the array out.
TEST(TableScalarList, CountsOnlyArraysOfBooleansNumbersAndStrings) {
  const std::vector<std::pair<json, bool>> cases = {
      {json::array(), true},
      {json::array({1, -2.5, "x", false}), true},
      {json::array({1, nullptr}), false},
      {json::array({json::array({1})}), false},
      {json::array({json::object()}), false},
      {"text", false},
      {7, false},
      {nullptr, false},
      {json::object(), false},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(is_scalar_list(value), expected) << value;
}

// The join does not quote, so an element "a, b" cannot be told apart from two elements.
TEST(TableJoinCellTexts, JoinsElementCellsWithCommaSpace) {
  EXPECT_EQ(join_cell_texts(json::array()), "");
  EXPECT_EQ(join_cell_texts(json::array({"only"})), "only");
  EXPECT_EQ(join_cell_texts(json::array({"a, b", 1, true, 2.5})), "a, b, 1, true, 2.5");
}

TEST(TableFlattenMembers, WalksNestedObjectsIntoDottedPaths) {
  const auto object = json::parse(R"({
    "a": {"b": 1, "c": ["x", 2], "d": {"e": null}},
    "empty": {},
    "none": [],
    "mixed": [1, null],
    "objects": [{"k": 1}],
    "s": "t"
  })");
  const FieldRows rows = flattened_rows("", object);
  // A scalar list is joined, as in x, 2, but one holding null falls back to JSON text. An empty
  // list still gives a row with empty text, while an empty object gives no row at all. Rows follow
  // the sorted keys, so mixed comes before none.
  const FieldRows expected = {
      {"a.b", "1"},      {"a.c", "x, 2"},          {"a.d.e", ""},
      {"mixed", "[1,null]"}, {"none", ""}, {"objects", R"([{"k":1}])"},
      {"s", "t"},
  };
  EXPECT_EQ(rows, expected);
}

// The prefix is joined to the path with a dot, just like the nested names.
TEST(TableFlattenMembers, PrefixesPaths) {
  EXPECT_EQ(flattened_rows("p", json::parse(R"({"q": {"r": true}})")), (FieldRows{{"p.q.r", "true"}}));
}

TEST(TableFlattenMembers, AddsNothingForValuesThatAreNotObjects) {
  for (const json& value : {json(nullptr), json(5), json("s"), json::array({1, 2})}) {
    EXPECT_TRUE(flattened_fields("p", value).empty()) << value;
  }
}

// service_request_ids is not counted, so items is the only array in the listing. With no other
// array, or with two, the result is null.
TEST(TableRowArray, TheOneArrayMemberButNeverTheRequestIds) {
  const json listing = json::parse(R"({"items": [{"k": 1}], "service_request_ids": ["r1"], "total": 1})");
  // Stops here on null, because the next line dereferences the pointer.
  ASSERT_NE(only_row_array_member(listing), nullptr);
  EXPECT_EQ(*only_row_array_member(listing), listing["items"]);
  // a batch summary is one record: its request ids are not its rows
  EXPECT_EQ(only_row_array_member(json::parse(R"({"failed": 0, "service_request_ids": ["r1", "r2"]})")), nullptr);
  EXPECT_EQ(only_row_array_member(json::parse(R"({"a": [1], "b": [2]})")), nullptr);
}

}  // namespace
}  // namespace zib::agent
