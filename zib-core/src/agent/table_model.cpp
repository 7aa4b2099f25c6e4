#include "agent/table_model.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "agent/table_cells.hpp"
#include "agent/table_fit.hpp"

namespace zib::agent {

namespace {

bool all_objects(const nlohmann::json& rows) {
  return std::all_of(rows.begin(), rows.end(), [](const nlohmann::json& row) { return row.is_object(); });
}

TableModel object_rows_table(const nlohmann::json& rows, std::vector<std::string> headers) {
  TableModel model{std::move(headers), {}};
  model.identifying_column = identifying_column(model.headers);
  for (const auto& row : rows) {
    std::vector<std::string> cells;
    cells.reserve(model.headers.size());
    for (const auto& header : model.headers) {
      const auto member = row.find(header);
      if (member == row.end()) {
        cells.emplace_back();
        continue;
      }
      if (auto short_text = long_list_short_form(*member)) {
        model.short_cells.emplace(std::pair(model.rows.size(), cells.size()), std::move(*short_text));
      }
      cells.push_back(cell_text(*member));
    }
    model.rows.push_back(std::move(cells));
  }
  return model;
}

TableModel index_value_table(const nlohmann::json& rows) {
  TableModel model{{"index", "value"}, {}};
  std::size_t index = 0;
  for (const auto& row : rows) {
    if (auto short_text = long_list_short_form(row)) {
      model.short_cells.emplace(std::pair(model.rows.size(), std::size_t{1}), std::move(*short_text));
    }
    model.rows.push_back({std::to_string(index++), cell_text(row)});
  }
  return model;
}

// The member names of the object rows in order of first appearance, rows
// read in order and each row's members in key order, each name once; rows
// that are not objects add nothing.
std::vector<std::string> row_member_names(const nlohmann::json& rows) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const auto& row : rows) {
    if (!row.is_object()) continue;
    for (auto member = row.begin(); member != row.end(); ++member) {
      if (seen.insert(member.key()).second) names.push_back(member.key());
    }
  }
  return names;
}

}  // namespace

TableModel row_list_table(const nlohmann::json& rows,
                          const std::optional<std::vector<std::string>>& columns) {
  if (!all_objects(rows)) return index_value_table(rows);
  return object_rows_table(rows, columns ? *columns : row_member_names(rows));
}

TableModel field_value_table(const nlohmann::json& record) {
  TableModel model{{"field", "value"}, {}};
  model.identifying_column = 1;  // a record is read by its values
  for (auto& field : flattened_fields("", record)) {
    if (field.short_text) {
      model.short_cells.emplace(std::pair(model.rows.size(), std::size_t{1}), std::move(*field.short_text));
    }
    model.rows.push_back({std::move(field.path), std::move(field.text)});
  }
  return model;
}

}  // namespace zib::agent
