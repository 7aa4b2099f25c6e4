#pragma once

// The drive output step: every successful drive command prints its result
// through output_envelope. The envelope becomes a JSON value, gets the
// service request ids of the command, shows the displayed command names,
// is filtered by --query and is written in the chosen output format.

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "agent/envelope.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "agent/output_format.hpp"
#include "kelmor/src/handler/output/output_rows.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using OutputResult = platform::Expected<void, agent::CliError>;

// Prints a success envelope to `out`. Table and CSV output take their rows
// from `columns` when given (see find_row_list); once a --query has reshaped
// the rows so that they no longer carry the columns (rows_keep_columns),
// they take rows and columns from the query's result alone.
// Nothing is written when a step fails; the error is returned.
OutputResult output_envelope(const agent::GlobalArgs& args, const agent::Envelope& envelope,
                             std::ostream& out,
                             const std::optional<ColumnList>& columns = std::nullopt);

// The value as a complete envelope: a value with a string "status" and a
// "command" stays as it is; any other value becomes the data of a new
// success envelope labelled from `process_args`. Then the tracker's service
// request ids are attached, and a missing or unusable request_id (not null
// and not a non-empty string) gets a new one. Never fails.
nlohmann::json normalize_kelmor_envelope(const agent::GlobalArgs& args, nlohmann::json value,
                                         std::span<const std::string> process_args);

// The value filtered by the global --query (unchanged when it is absent or
// blank); a bad or failing expression is a validation error.
platform::Expected<nlohmann::json, agent::CliError> apply_query_filter(
    const agent::GlobalArgs& args, const nlohmann::json& value);

// True when the effective format is table or csv.
bool is_tabular_output(const agent::GlobalArgs& args);

// Writes the value in the effective format, followed by a line feed (table
// output adds the pagination line of an envelope).
OutputResult render_output(const agent::GlobalArgs& args, const nlohmann::json& value,
                           std::ostream& out,
                           const std::optional<ColumnList>& columns = std::nullopt);

}  // namespace zib::kelmor::handler
