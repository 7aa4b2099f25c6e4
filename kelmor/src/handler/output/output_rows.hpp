#pragma once

// How the drive output step turns a JSON value into the header and rows of
// table and CSV output: which array holds the rows, which columns they show,
// and how a value becomes the text of one cell.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/envelope.hpp"
#include "agent/output.hpp"
#include "agent/table_cells.hpp"

namespace zib::kelmor::handler {

using ColumnList = std::vector<std::string>;

using agent::cell_text;
using agent::is_envelope_value;

// The array whose elements become rows, or nullptr: an array is itself the
// list. In an object, with columns, the first non-empty array member (in
// member-name order) holding an object with one of the columns, else the
// first empty array member; otherwise the object's only array member.
const nlohmann::json* find_row_list(const nlohmann::json& subject,
                                    const std::optional<ColumnList>& columns);

// Whether the rows of `queried` (a --query result of `original`) still
// carry the columns: every column that some row of the original's row list
// holds is held by some row of the queried one (a query that selects or
// filters the command's rows keeps its columns; one that picks other rows
// or projects fewer members does not). An empty row list carries them.
bool rows_keep_columns(const nlohmann::json& original, const nlohmann::json& queried, const ColumnList& columns);

// The header and rows that table and CSV output show for a value (normally
// the envelope after --query). A dry-run plan (a record whose "dry_run" is
// true) is one record: field and value rows of its fields, then one row per
// element of each of its lists, named "{list}[{index}]".
agent::TableModel tabular_model(const nlohmann::json& value,
                                const std::optional<ColumnList>& columns);

// The line under a table that tells the pagination of an envelope value:
// "Total: 5 (next_marker=m)", "Total: 5", "next_token=t"; nullopt when there
// is nothing to tell.
std::optional<std::string> pagination_line(const nlohmann::json& value);

// CSV lines of the model: the header line as it stands, then each row's
// cells through agent::csv_quote_field, joined by line feeds without a final one.
std::string drive_csv(const agent::TableModel& model);

}  // namespace zib::kelmor::handler
