/*
 * Prints a command's result in the chosen output format. Each kind of result is first converted to
 * a JSON value, then localized if wanted, brought into envelope form, filtered by the user's query
 * and rendered to the target stream. Exceptions thrown while converting or rendering become
 * CliError results instead of leaving these functions. The target pairs the output stream with the
 * process arguments, which supply a command label for results that do not bring an envelope of
 * their own.
 */
#include "zib/src/handler/output/output.hpp"

#include <exception>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "agent/output.hpp"
#include "agent/query.hpp"
#include "agent/request_id.hpp"
#include "agent/request_tracker.hpp"
#include "platform/process/process_arguments.hpp"
#include "platform/text/visible_controls.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/localize/localize.hpp"

namespace zib::jovzib::handler {

using nlohmann::json;

namespace {

platform::Unexpected<CliError> json_error(const std::exception& error) {
  return platform::Unexpected(CliError::json(platform::JsonError{error.what()}));
}

agent::RequestIdSnapshot tracker_snapshot(const GlobalArgs& args) {
  if (!args.request_trace) return {};
  return args.request_trace->snapshot();
}

// A null request_id and a non-empty text stay; anything else gets a new one.
void ensure_request_id(json& value) {
  if (!value.is_object()) return;
  const auto request_id = value.find("request_id");
  if (request_id != value.end()) {
    if (request_id->is_null()) return;
    if (request_id->is_string() && !request_id->get_ref<const std::string&>().empty()) return;
  }
  value["request_id"] = agent::new_request_id();
}

// The result's command in the running set's word.
void show_command_in_set(const agent::RunContext& run, json& value) {
  if (!value.is_object()) return;
  const auto command = value.find("command");
  if (command == value.end() || !command->is_string()) return;
  *command = current_display_command(run, command->get_ref<const std::string&>());
}

// The steps after the result became a JSON value.
OutputStatus print_value(const GlobalArgs& args, json value,
                         const std::optional<ColumnList>& columns, const OutputTarget& target) {
  // The order matters: translation sees the result before it is wrapped, and the query runs on the
  // finished envelope, so an expression has to start from the envelope's fields. Rendering and
  // columns then work on whatever the query left.
  if (wants_chinese_output(args)) localize_zib_output(value);
  auto filtered = apply_query_filter(args, normalize_envelope(args, std::move(value), target.process_args));
  if (!filtered) return platform::Unexpected(std::move(filtered).error());
  return render_output(args, *filtered, columns, target.out);
}

// Converts the result with `to_value`, turning a library exception into a
// JSON error, then prints it.
template <typename Convert>
OutputStatus convert_and_print(const GlobalArgs& args, Convert to_value,
                               const std::optional<ColumnList>& columns,
                               const OutputTarget& target) {
  json value;
  try {
    // Only the conversion is guarded here; rendering has its own handler, which picks the error by
    // output format.
    value = to_value();
  } catch (const std::exception& error) {
    return json_error(error);
  }
  return print_value(args, std::move(value), columns, target);
}

void write_whole_text(std::ostream& out, std::string text) {
  // The line end is joined to the text first, so both go out in a single insertion.
  text += '\n';
  out << text << std::flush;
}

void write_table(std::ostream& out, const TableOutput& table) {
  // The lines around the table quote the service (a command label, a
  // request id, a continuation token) and are shown as its cells are.
  if (table.verbose_line) out << platform::visible_controls(*table.verbose_line) << '\n' << std::flush;
  out << table.table << '\n' << std::flush;
  if (table.footer) out << platform::visible_controls(*table.footer) << '\n' << std::flush;
}

// A YAML failure is not reported as a JSON error; the other formats, table and CSV included, are,
// since they render from a JSON value.
CliError rendering_error(agent::OutputFormat format, const std::exception& error) {
  if (format == agent::OutputFormat::Yaml) return CliError::unknown(error.what());
  return CliError::json(platform::JsonError{error.what()});
}

}  // namespace

OutputTarget run_output_target(const agent::RunContext& run) {
  // Arguments recorded in the run take precedence; the process's own are used only when the run
  // has none.
  return OutputTarget{agent::results_stream(run), run.arguments.empty() ? platform::process_arguments() : run.arguments};
}

OutputStatus output_result(const GlobalArgs& args, const json& value, const OutputTarget& target) {
  return print_value(args, value, std::nullopt, target);
}

OutputStatus output_result(const GlobalArgs& args, agent::Envelope envelope, const OutputTarget& target) {
  return output_result_with_columns(args, std::move(envelope), std::nullopt, target);
}

OutputStatus output_result(const GlobalArgs& args, const agent::CommandDescription& description,
                           const OutputTarget& target) {
  return convert_and_print(args, [&] { return agent::to_json(description); }, std::nullopt,
                           target);
}

OutputStatus output_result(const GlobalArgs& args, const agent::DryRunResult& dry_run,
                           const OutputTarget& target) {
  return convert_and_print(args, [&] { return agent::to_json(dry_run); }, std::nullopt, target);
}

OutputStatus output_result_with_columns(const GlobalArgs& args, agent::Envelope envelope,
                                        const std::optional<ColumnList>& columns, const OutputTarget& target) {
  // Serializing inside the lambda lets convert_and_print() catch what it throws. The envelope is
  // moved out, so the lambda may run only once.
  return convert_and_print(args, [&] { return agent::serialize_envelope(std::move(envelope)); }, columns, target);
}

bool wants_chinese_output(const GlobalArgs& args) {
  // Both conditions must hold: "zh" under another command set leaves the output untranslated.
  return args.documentation_language == "zh" && args.run.set == agent::CommandSetKind::ObjectStorage;
}

json normalize_envelope(const GlobalArgs& args, json value,
                        std::span<const std::string> process_args) {
  // A value that already is an envelope is kept, which avoids wrapping it twice. Anything else,
  // such as a bare array, becomes the data of a success envelope labelled from the arguments.
  if (!is_envelope_value(value)) {
    value = agent::serialize_envelope(
        agent::Envelope::success(derive_command_label(process_args), std::move(value)));
  }
  // Ids recorded by the tracker are attached before ensure_request_id() looks, so a newly made id
  // is only the fallback when no usable one is present.
  agent::attach_service_request_ids(value, tracker_snapshot(args));
  ensure_request_id(value);
  // Done after the wrapping, so a label derived above and one that came with the result are both
  // reworded.
  show_command_in_set(args.run, value);
  return value;
}

platform::Expected<json, CliError> apply_query_filter(const GlobalArgs& args, json value) {
  return agent::apply_query(std::move(value), args.query);
}

OutputStatus render_output(const GlobalArgs& args, const json& value,
                           const std::optional<ColumnList>& columns, std::ostream& out) {
  const auto format = agent::effective_output_format(args.output);
  try {
    switch (format) {
      case agent::OutputFormat::Table:
        // The verbose flag matters only to the table; the columns are used by the table and CSV,
        // while the other formats print the whole value.
        write_table(out, render_table_output(value, columns, args.verbose));
        break;
      case agent::OutputFormat::Csv:
        // CSV and Markdown are passed through text_for_output() with the terminal state; the
        // formats of the default branch are written exactly as rendered.
        write_whole_text(out, agent::text_for_output(render_csv_output(value, columns), agent::stdout_is_terminal()));
        break;
      case agent::OutputFormat::Markdown:
        write_whole_text(out, agent::text_for_output(agent::render_value(value, format), agent::stdout_is_terminal()));
        break;
      default:
        write_whole_text(out, agent::render_value(value, format));
        break;
    }
  } catch (const std::exception& error) {
    return platform::Unexpected(rendering_error(format, error));
  }
  return {};
}

}  // namespace zib::jovzib::handler
