#pragma once

// The table models that both output steps draw for table and CSV output
// once their own rules have chosen what to tabulate: a list of rows, or the
// fields of one record.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/output.hpp"

namespace zib::agent {

// The table of a row list. All rows objects (or none at all): the headers
// are `columns`, else row_member_names, and each row shows the cell text of
// each header's member, empty when the row lacks it, and the identifying
// column is the header that names a row (identifying_column). Any row not
// an object: "index" and "value", one row per item with its position from
// 0, and none identifying. Cells that hold a long list get their short form.
TableModel row_list_table(const nlohmann::json& rows,
                          const std::optional<std::vector<std::string>>& columns);

// "field" and "value": one row per flattened member of the record
// (flattened_fields); a long list gets its short form. The value
// column is the identifying one.
TableModel field_value_table(const nlohmann::json& record);

}  // namespace zib::agent
