/*
 * Turns a JSON value into a table model and into the CSV and pagination text around it. An
 * envelope is first reduced to its data; a dry-run plan then becomes field and value rows, a value
 * with a row list becomes a table of that list, and anything else falls back to its fields or a
 * single cell. The same search for the row list serves rendering and the test whether a query kept
 * the columns, so both judge the same rows.
 */
#include "kelmor/src/handler/output/output_rows.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "agent/csv.hpp"
#include "agent/table_model.hpp"
#include "platform/json/json_io.hpp"

namespace zib::kelmor::handler {

namespace {

bool holds_any_column(const nlohmann::json& element, const ColumnList& columns) {
  if (!element.is_object()) return false;
  return std::any_of(columns.begin(), columns.end(),
                     [&](const std::string& column) { return element.contains(column); });
}

const nlohmann::json* array_with_columns(const nlohmann::json& object, const ColumnList& columns) {
  for (const auto& member : object) {
    if (!member.is_array() || member.empty()) continue;
    const bool matches = std::any_of(member.begin(), member.end(), [&](const nlohmann::json& e) {
      return holds_any_column(e, columns);
    });
    if (matches) return &member;
  }
  // Reached only when no filled array matched. With column "name", {"a": [], "items": [{"name":
  // "x"}]} gives "items" above, while {"a": [], "tags": ["x"]} gives the empty "a" here, a table
  // without rows rather than one of unrelated values.
  for (const auto& member : object) {
    if (member.is_array() && member.empty()) return &member;
  }
  return nullptr;
}

// The result refers into `value`, which must outlive it. An envelope without "data" is its own
// subject, so its members are shown.
const nlohmann::json& table_subject(const nlohmann::json& value) {
  if (!is_envelope_value(value)) return value;
  const auto data = value.find("data");
  return data == value.end() ? value : *data;
}

// A dry-run plan is one record, however few lists it holds.
bool is_plan_record(const nlohmann::json& subject) {
  if (!subject.is_object()) return false;
  const auto dry_run = subject.find("dry_run");
  return dry_run != subject.end() && dry_run->is_boolean() && dry_run->get<bool>();
}

// Field and value rows of a plan: its fields first (nested records by
// dotted path), then each of its lists an element a row ("request_plan[0]").
agent::TableModel plan_rows(const nlohmann::json& plan) {
  // Starts as an object, not null, so that a plan holding nothing but lists still gives the field
  // table an object.
  nlohmann::json fields = nlohmann::json::object();
  for (auto member = plan.begin(); member != plan.end(); ++member) {
    if (!member->is_array()) fields[member.key()] = *member;
  }
  agent::TableModel model = agent::field_value_table(fields);
  for (auto member = plan.begin(); member != plan.end(); ++member) {
    if (!member->is_array()) continue;
    for (std::size_t i = 0; i < member->size(); ++i) {
      // Two cells, to fit the field and value columns of the table begun above. A list of two
      // elements adds "[0]" and "[1]" rows; an empty list adds none.
      model.rows.push_back({member.key() + "[" + std::to_string(i) + "]", cell_text((*member)[i])});
    }
  }
  return model;
}

// An absent member, a value of another type and an empty string all count as nothing, so callers
// need no type checks.
std::optional<std::string> non_empty_string(const nlohmann::json& object, const char* key) {
  const auto member = object.find(key);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  const auto& text = member->get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  return text;
}

std::string csv_line(const std::vector<std::string>& fields, bool escape) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += escape ? agent::csv_quote_field(fields[i]) : fields[i];
  }
  return line;
}

}  // namespace

const nlohmann::json* find_row_list(const nlohmann::json& subject,
                                    const std::optional<ColumnList>& columns) {
  if (subject.is_array()) return &subject;
  if (!subject.is_object()) return nullptr;
  if (columns) {
    if (const auto* rows = array_with_columns(subject, *columns)) return rows;
  }
  // Also the fallback when columns were given but neither a matching nor an empty array was found.
  return agent::only_row_array_member(subject);
}

namespace {

// The columns that some row of the value's row list holds.
std::vector<bool> columns_held(const nlohmann::json* rows, const ColumnList& columns) {
  // One flag per column, at the same index as in `columns`; a missing row list leaves them all
  // false.
  std::vector<bool> held(columns.size(), false);
  if (rows == nullptr) return held;
  for (const auto& row : *rows) {
    if (!row.is_object()) continue;
    for (std::size_t i = 0; i < columns.size(); ++i) held[i] = held[i] || row.contains(columns[i]);
  }
  return held;
}

}  // namespace

bool rows_keep_columns(const nlohmann::json& original, const nlohmann::json& queried, const ColumnList& columns) {
  const nlohmann::json& subject = table_subject(queried);
  if (is_plan_record(subject)) return false;
  const nlohmann::json* rows = find_row_list(subject, columns);
  if (rows == nullptr) return false;
  // A filter that matched nothing has not changed the shape of the rows, so the command's columns
  // still apply.
  if (rows->empty()) return true;
  const std::vector<bool> before = columns_held(find_row_list(table_subject(original), columns), columns);
  const std::vector<bool> after = columns_held(rows, columns);
  bool any = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Only columns the original rows held can be lost. With columns name and size and originals
    // holding just name, a query result with name passes although size is absent; one without name
    // fails.
    if (before[i] && !after[i]) return false;
    any = any || after[i];
  }
  // Rows that hold none of the columns do not carry them, even if the original rows held none
  // either.
  return any;
}

agent::TableModel tabular_model(const nlohmann::json& value,
                                const std::optional<ColumnList>& columns) {
  const nlohmann::json& subject = table_subject(value);
  // Must precede the list search, or a plan with one list would be shown as that list's rows and
  // lose its fields.
  if (is_plan_record(subject)) return plan_rows(subject);
  if (const auto* rows = find_row_list(subject, columns)) return agent::row_list_table(*rows, columns);
  if (subject.is_object()) return agent::field_value_table(subject);
  return agent::TableModel{{"value"}, {{cell_text(subject)}}};
}

std::optional<std::string> pagination_line(const nlohmann::json& value) {
  if (!is_envelope_value(value)) return std::nullopt;
  const auto pagination = value.find("pagination");
  if (pagination == value.end() || !pagination->is_object()) return std::nullopt;

  std::optional<std::string> total;
  const auto total_returned = pagination->find("total_returned");
  if (total_returned != pagination->end() &&
      (total_returned->is_number_unsigned() ||
       (total_returned->is_number_integer() && total_returned->get<std::int64_t>() >= 0))) {
    total = platform::dump_json(*total_returned);
  }

  std::optional<std::string> continuation;
  // The marker wins when both are present; the token is looked at only if the marker is missing or
  // empty.
  if (auto marker = non_empty_string(*pagination, "next_marker")) {
    continuation = "next_marker=" + *marker;
  } else if (auto token = non_empty_string(*pagination, "next_token")) {
    continuation = "next_token=" + *token;
  }

  if (total && continuation) return "Total: " + *total + " (" + *continuation + ")";
  if (total) return "Total: " + *total;
  return continuation;
}

std::string drive_csv(const agent::TableModel& model) {
  // A model without rows gives the header alone. The output step adds the final line feed.
  std::string text = csv_line(model.headers, false);
  for (const auto& row : model.rows) {
    text += '\n';
    text += csv_line(row, true);
  }
  return text;
}

}  // namespace zib::kelmor::handler
