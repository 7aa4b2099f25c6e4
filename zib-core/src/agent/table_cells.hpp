#pragma once

// How a JSON value becomes the text of a table or CSV cell, shared by the
// output steps that draw tables: the cell text itself, lists of scalars
// shown as one joined cell, and nested objects walked into dotted field
// paths.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

// One (field path, cell text) row.
using FieldRow = std::pair<std::string, std::string>;

// "" for null, "true"/"false" for booleans, a string without quotes, and
// anything else (numbers, arrays, objects) as compact JSON.
std::string cell_text(const nlohmann::json& value);

// True for an array whose every element is a boolean, number or string
// (an empty array counts); false for anything else, including arrays that
// hold a null, an array or an object.
bool is_scalar_list(const nlohmann::json& value);

// The cell texts of the array's elements joined by ", ".
std::string join_cell_texts(const nlohmann::json& array);

// "…", which ends a shortened list or a cut cell.
inline constexpr std::string_view kEllipsis = "\u2026";

// How many items the short form of a long list names.
inline constexpr std::size_t kShortListItems = 3;

// A list wider than this (its joined cell texts, in display columns) with
// more than kShortListItems items is long.
inline constexpr std::size_t kLongListWidth = 64;

// The short form that drawn tables and Markdown reports show for a long
// list: its count and its first items, "1024 items: a, b, c, …". nullopt
// for a list that is not long and for anything that is not an array. The
// full list stays in the value (JSON, YAML, XML) and in CSV.
std::optional<std::string> long_list_short_form(const nlohmann::json& value);

// One flattened member: its field path, its cell text, and the short form
// when it holds a long list.
struct FlattenedField {
  std::string path;
  std::string text;
  std::optional<std::string> short_text;
};

// Every leaf member of `object`, depth first in member order, each with the
// short form of a long list. Paths are the member names joined by "." under
// `prefix` (no leading dot when `prefix` is empty); nested objects are walked
// (an empty one adds nothing), scalar lists become their joined cell texts,
// and every other value its cell text. Nothing when `object` is not an
// object.
std::vector<FlattenedField> flattened_fields(std::string_view prefix, const nlohmann::json& object);

// The rows of a record drawn without named columns: its one array member,
// or none when it holds several. The service request ids that the output
// steps attach to a record are not rows of it, so a single record stays a
// table of its fields.
const nlohmann::json* only_row_array_member(const nlohmann::json& object);

}  // namespace zib::agent
