#pragma once

// How a JSON value becomes the text of a table or CSV cell, shared by the
// output steps that draw tables: the cell text itself, lists of scalars
// shown as one joined cell, and nested objects walked into dotted field
// paths.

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

// Appends a row for every leaf member of `object`, depth first in member
// order. Paths are the member names joined by "." under `prefix` (no
// leading dot when `prefix` is empty); nested objects are walked (an empty
// one adds nothing), scalar lists become their joined cell texts, and every
// other value its cell text. Adds nothing when `object` is not an object.
void append_flattened_members(std::string_view prefix, const nlohmann::json& object,
                              std::vector<FieldRow>& rows);

// The rows of a record drawn without named columns: its one array member,
// or none when it holds several. The service request ids that the output
// steps attach to a record are not rows of it, so a single record stays a
// table of its fields.
const nlohmann::json* only_row_array_member(const nlohmann::json& object);

}  // namespace zib::agent
