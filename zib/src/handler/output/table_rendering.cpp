#include "zib/src/handler/output/table_rendering.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "agent/csv.hpp"
#include "agent/table.hpp"
#include "agent/table_model.hpp"

namespace zib::jovzib::handler {

using nlohmann::json;

namespace {

bool is_raw_response_record(const json& object) {
  return object.contains("status_code") && object.contains("headers") && object.contains("body");
}

// How many of the listed columns the object items of `array` hold between
// them: a listing whose first item is a folder without a modification time
// still shows every column its other items have.
std::size_t column_score(const json& array, const ColumnList& columns) {
  return static_cast<std::size_t>(std::count_if(columns.begin(), columns.end(), [&](const std::string& column) {
    return std::any_of(array.begin(), array.end(),
                       [&](const json& item) { return item.is_object() && item.contains(column); });
  }));
}

// The array member whose object items hold the most listed columns; on a
// tie the first in key order.
const json* best_scoring_array(const json& object, const ColumnList& columns) {
  const json* best = nullptr;
  std::size_t best_score = 0;
  for (const auto& member : object) {
    if (!member.is_array()) continue;
    const auto score = column_score(member, columns);
    if (best == nullptr || score > best_score) {
      best = &member;
      best_score = score;
    }
  }
  return best;
}

const json* first_array_member(const json& object) {
  for (const auto& member : object) {
    if (member.is_array()) return &member;
  }
  return nullptr;
}

std::string text_or_empty(const json& object, const char* name) {
  const auto member = object.find(name);
  if (member == object.end() || !member->is_string()) return {};
  return member->get<std::string>();
}

std::string verbose_line(const json& value) {
  return "[" + text_or_empty(value, "status") + "] " + text_or_empty(value, "command") +
         " (request_id=" + text_or_empty(value, "request_id") + ")";
}

std::optional<std::string> pagination_footer(const json& value) {
  const auto pagination = value.find("pagination");
  if (pagination == value.end() || !pagination->is_object()) return std::nullopt;

  std::optional<std::string> total;
  const auto total_returned = pagination->find("total_returned");
  if (total_returned != pagination->end() && total_returned->is_number_integer() &&
      (total_returned->is_number_unsigned() || total_returned->get<std::int64_t>() >= 0)) {
    total = total_returned->dump();
  }
  std::optional<std::string> token;
  const auto next_token = pagination->find("next_token");
  if (next_token != pagination->end() && next_token->is_string() &&
      !next_token->get_ref<const std::string&>().empty()) {
    token = next_token->get<std::string>();
  }

  if (total && token) return "Total: " + *total + " (next_token=" + *token + ")";
  if (total) return "Total: " + *total;
  if (token) return "next_token=" + *token;
  return std::nullopt;
}

}  // namespace

const json& table_source(const json& value) {
  if (!value.is_object()) return value;
  const json* object = &value;
  if (is_envelope_value(value)) {
    const auto data = value.find("data");
    if (data != value.end()) {
      if (!data->is_object()) return *data;
      object = &*data;
    }
  }
  if (is_raw_response_record(*object)) {
    const auto& body = (*object)["body"];
    if (!body.is_null()) return body;
  }
  return *object;
}

const json* select_table_rows(const json& source, const std::optional<ColumnList>& columns) {
  if (source.is_array()) return &source;
  if (!source.is_object()) return nullptr;
  if (!columns) return agent::only_row_array_member(source);
  if (columns->empty()) return first_array_member(source);
  return best_scoring_array(source, *columns);
}

std::string csv_field(std::string_view text) { return agent::csv_quote_field(text); }

agent::TableModel build_table_model(const json& value, const std::optional<ColumnList>& columns) {
  const auto& source = table_source(value);
  if (const json* rows = select_table_rows(source, columns)) return agent::row_list_table(*rows, columns);
  if (source.is_object()) return agent::field_value_table(source);
  return agent::TableModel{{"value"}, {{cell_text(source)}}};
}

TableOutput render_table_output(const json& value, const std::optional<ColumnList>& columns,
                                bool verbose) {
  const bool envelope = is_envelope_value(value);
  const auto model = build_table_model(value, columns);
  return TableOutput{
      .verbose_line =
          verbose && envelope ? std::optional<std::string>(verbose_line(value)) : std::nullopt,
      .table = agent::render_result_table(model, agent::stdout_terminal_columns()),
      .footer = envelope ? pagination_footer(value) : std::nullopt,
  };
}

std::string render_csv_output(const json& value, const std::optional<ColumnList>& columns) {
  return agent::render_csv(build_table_model(value, columns));
}

}  // namespace zib::jovzib::handler
