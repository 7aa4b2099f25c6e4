#pragma once

// The output step every object-storage command prints through: the result
// as a JSON value, Chinese when asked for, wrapped into an envelope unless it
// is one, its request id filled in, filtered by --query, then rendered in the
// chosen format. Nothing is printed when a step fails (in table format the
// lines already printed stay).

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/describe.hpp"
#include "agent/dryrun.hpp"
#include "agent/envelope.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "agent/run_context.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/output/table_rendering.hpp"

namespace zib::jovzib::handler {

using agent::CliError;
using agent::GlobalArgs;
using OutputStatus = platform::Expected<void, CliError>;

// Where the text goes, and the program's argument list that names the
// command of a result that is not yet an envelope.
struct OutputTarget {
  std::ostream& out;
  std::vector<std::string> process_args;
};

// The run's result stream and the argument list its command was parsed
// from (the process's standard output and argument list when the run names
// none).
OutputTarget run_output_target(const agent::RunContext& run);

OutputStatus output_result(const GlobalArgs& args, const nlohmann::json& value,
                           const OutputTarget& target);
// An envelope handed over is printed without a copy of its data.
OutputStatus output_result(const GlobalArgs& args, agent::Envelope envelope, const OutputTarget& target);
OutputStatus output_result(const GlobalArgs& args, const agent::CommandDescription& description,
                           const OutputTarget& target);
OutputStatus output_result(const GlobalArgs& args, const agent::DryRunResult& dry_run,
                           const OutputTarget& target);

// For list commands: the same, with the columns that table and csv show.
OutputStatus output_result_with_columns(const GlobalArgs& args, agent::Envelope envelope,
                                        const std::optional<ColumnList>& columns, const OutputTarget& target);

// True when the result is printed in Chinese: the documentation language is
// exactly "zh" and the object-storage set (not the compatibility set) runs.
bool wants_chinese_output(const GlobalArgs& args);

// Keeps an envelope value, wraps any other value in a success envelope under
// the label of `process_args`; then takes the service request ids of the
// args' tracker, gives a missing, empty or non-text request_id a new ULID
// (null stays null) and shows its command in the running set's word
// (display_command_label).
nlohmann::json normalize_envelope(const GlobalArgs& args, nlohmann::json value,
                                  std::span<const std::string> process_args);

// The value filtered by --query (passed on as it is when the query is
// absent or blank), or a validation error naming the expression.
platform::Expected<nlohmann::json, CliError> apply_query_filter(const GlobalArgs& args, nlohmann::json value);

// Prints `value` in the args' format (table when absent and standard output
// is a terminal, json otherwise), one text followed by a line break.
OutputStatus render_output(const GlobalArgs& args, const nlohmann::json& value,
                           const std::optional<ColumnList>& columns,
                           std::ostream& out);

}  // namespace zib::jovzib::handler
