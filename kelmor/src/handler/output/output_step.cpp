/*
 * Takes a command's envelope to printed text. The envelope is serialised, completed with request
 * ids, given its displayed command names, filtered by the query and then rendered. Each step that
 * can fail returns its error before the stream is touched, because the text is built whole and
 * written last. The order matters: the query sees the finished envelope, and the choice of columns
 * compares the value before the query with its result.
 */
#include "kelmor/src/handler/output/output_step.hpp"

#include <exception>
#include <ostream>

#include <nlohmann/json.hpp>

#include "agent/output.hpp"
#include "agent/query.hpp"
#include "agent/request_id.hpp"
#include "agent/request_tracker.hpp"
#include "kelmor/src/handler/output/display_command.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using agent::OutputFormat;

agent::RequestIdSnapshot tracker_snapshot(const agent::GlobalArgs& args) {
  if (!args.request_trace) return {};
  return args.request_trace->snapshot();
}

bool has_usable_request_id(const nlohmann::json& envelope) {
  const auto request_id = envelope.find("request_id");
  if (request_id == envelope.end()) return false;
  // An explicit null is kept as a deliberate absence of an id; only a missing member, an empty
  // string or another type leads to a generated one.
  if (request_id->is_null()) return true;
  return request_id->is_string() && !request_id->get_ref<const std::string&>().empty();
}

platform::Expected<std::string, CliError> rendered_text(const agent::GlobalArgs& args,
                                                        const nlohmann::json& value,
                                                        const std::optional<ColumnList>& columns) {
  const OutputFormat format = agent::effective_output_format(args.output);
  switch (format) {
    case OutputFormat::Table: {
      // Table and CSV share one model, so both show the same rows and columns; the remaining
      // formats render the value itself.
      std::string text = agent::render_value(value, format, tabular_model(value, columns));
      text += '\n';
      // The marker of the next page is a service's text, shown as the cells are.
      if (auto line = pagination_line(value)) text += platform::visible_controls(*line) + '\n';
      return text;
    }
    case OutputFormat::Csv:
      return agent::text_for_output(drive_csv(tabular_model(value, columns)), agent::stdout_is_terminal()) + '\n';
    case OutputFormat::Markdown:
      return agent::text_for_output(agent::render_value(value, format), agent::stdout_is_terminal()) + '\n';
    case OutputFormat::Yaml: {
      std::string text = agent::render_value(value, format);
      // Checked before returning, so that invalid bytes become an error and not partly written
      // output.
      if (!platform::is_valid_utf8(text)) {
        return platform::Unexpected(CliError::unknown("YAML output is not valid UTF-8"));
      }
      return text + '\n';
    }
    case OutputFormat::Json:
    case OutputFormat::Xml:
      break;
  }
  return agent::render_value(value, format) + '\n';
}

// "jov-kelmor" followed by the command words of the process's argument list
// (program path first): the arguments after the first one that is exactly
// "jov-kelmor", up to the first non-empty one that begins with "-".
std::string command_label_from_process_args(std::span<const std::string> process_args) {
  // For {"/bin/x", "--trace", "jov-kelmor", "ls", "-l", "docs"} the label is "jov-kelmor ls":
  // arguments before the set word are skipped, and the option ends the words, so "docs" is not
  // taken. Without the set word the label is that word alone.
  std::string label(kKelmorSetWord);
  auto word = process_args.begin();
  while (word != process_args.end() && *word != kKelmorSetWord) ++word;
  if (word == process_args.end()) return label;
  for (++word; word != process_args.end(); ++word) {
    // The emptiness test guards front(), which must not be called on an empty string. An empty
    // argument does not end the label; it adds just a blank.
    if (!word->empty() && word->front() == '-') break;
    label += ' ';
    label += *word;
  }
  return label;
}

}  // namespace

nlohmann::json normalize_kelmor_envelope(const agent::GlobalArgs& args, nlohmann::json value,
                                         std::span<const std::string> process_args) {
  nlohmann::json envelope =
      is_envelope_value(value)
          ? std::move(value)
          : agent::serialize_envelope(agent::Envelope::success(
                command_label_from_process_args(process_args), std::move(value)));
  // Attached before the test below, so that a generated id fills in only where the envelope still
  // lacks a usable one.
  agent::attach_service_request_ids(envelope, tracker_snapshot(args));
  if (envelope.is_object() && !has_usable_request_id(envelope)) {
    envelope["request_id"] = agent::new_request_id();
  }
  return envelope;
}

platform::Expected<nlohmann::json, CliError> apply_query_filter(const agent::GlobalArgs& args,
                                                                const nlohmann::json& value) {
  if (!args.query) return value;
  return agent::apply_query(value, *args.query);
}

bool is_tabular_output(const agent::GlobalArgs& args) {
  return agent::is_tabular(agent::effective_output_format(args.output));
}

OutputResult render_output(const agent::GlobalArgs& args, const nlohmann::json& value,
                           std::ostream& out, const std::optional<ColumnList>& columns) {
  auto text = rendered_text(args, value, columns);
  if (!text) return platform::Unexpected(std::move(text.error()));
  // Reached only once the whole text exists, so a rendering error leaves `out` untouched.
  out << *text;
  out.flush();
  return {};
}

OutputResult output_envelope(const agent::GlobalArgs& args, const agent::Envelope& envelope,
                             std::ostream& out, const std::optional<ColumnList>& columns) {
  nlohmann::json value;
  try {
    value = agent::serialize_envelope(envelope);
  } catch (const std::exception& error) {
    // Turns an exception from serialising into a returned error, so that callers have one way to
    // handle failure.
    return platform::Unexpected(CliError::json(platform::JsonError{error.what(), 0, 0}));
  }
  // A converted envelope always passes the envelope test, so no label is
  // taken from the process arguments here.
  value = normalize_kelmor_envelope(args, std::move(value), {});
  // Done before the query, so that expressions comparing "command" match the names people see, and
  // because a query result may no longer have the keys that mark a label.
  rewrite_command_names(value);
  auto filtered = apply_query_filter(args, value);
  if (!filtered) return platform::Unexpected(std::move(filtered.error()));
  // The command's columns name members of its own rows: they stay while the
  // queried rows carry them; rows that --query reshaped show the members
  // they have.
  const bool reshaped = args.query && agent::query_reshapes(*args.query) &&
                        !(columns && rows_keep_columns(value, *filtered, *columns));
  // With column "name", a reshaping query that turns rows into {"n": ...} loses the column, so no
  // columns are passed and the table follows the new rows. If the result still holds "name", or
  // the query does not reshape, the command's columns stay in use.
  return render_output(args, *filtered, out, reshaped ? std::nullopt : columns);
}

}  // namespace zib::kelmor::handler
