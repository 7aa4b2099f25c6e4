#pragma once

// The table and csv formats: rows, columns and cells derived from the printed
// value alone, with an optional column list that list commands declare.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/envelope.hpp"
#include "agent/output.hpp"
#include "agent/table_cells.hpp"

namespace zib::jovzib::handler {

// Member names in the order a list command shows them.
using ColumnList = std::vector<std::string>;

using agent::cell_text;
using agent::is_envelope_value;

// The part of `value` that is tabulated: an envelope's "data" (the envelope
// itself without one), and of a raw response record ("status_code",
// "headers" and "body") its non-null "body". Refers into `value`.
const nlohmann::json& table_source(const nlohmann::json& value);

// The array whose items are the rows, or nullptr when no list was found (an
// empty array is a list). See the .cpp for how an object's member is chosen.
const nlohmann::json* select_table_rows(const nlohmann::json& source,
                                        const std::optional<ColumnList>& columns);

// One CSV field: quoted, with inner quotes doubled, when it holds a comma, a
// double quote, a carriage return or a line feed.
std::string csv_field(std::string_view text);

// The header and cell texts that both formats show for `value`.
agent::TableModel build_table_model(const nlohmann::json& value,
                                    const std::optional<ColumnList>& columns);

// The table format's three pieces, each printed on a line of its own.
struct TableOutput {
  std::optional<std::string> verbose_line;  // "[status] command (request_id=…)"
  std::string table;
  std::optional<std::string> footer;  // "Total: …", "next_token=…"
};

TableOutput render_table_output(const nlohmann::json& value,
                                const std::optional<ColumnList>& columns, bool verbose);

// The CSV text without a final line feed.
std::string render_csv_output(const nlohmann::json& value,
                              const std::optional<ColumnList>& columns);

}  // namespace zib::jovzib::handler
