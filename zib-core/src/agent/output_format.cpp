/*
 * Maps formats to names and back, and settles the default format and the line width from the state
 * of standard output. parse_output_format searches kOutputFormats by output_format_name, so a new
 * format needs an entry in both. The terminal is asked afresh on each call, with nothing cached;
 * the width comes from COLUMNS first, then the terminal, then 80.
 */
#include "agent/output_format.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/env/environment.hpp"

namespace zib::agent {

std::string_view output_format_name(OutputFormat format) {
  switch (format) {
    case OutputFormat::Json: return "json";
    case OutputFormat::Xml: return "xml";
    case OutputFormat::Table: return "table";
    case OutputFormat::Csv: return "csv";
    case OutputFormat::Yaml: return "yaml";
    case OutputFormat::Markdown: return "markdown";
  }
  return "json";
}

std::optional<OutputFormat> parse_output_format(std::string_view text) {
  for (const OutputFormat format : kOutputFormats) {
    if (output_format_name(format) == text) return format;
  }
  return std::nullopt;
}

bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

std::optional<std::size_t> columns_from_variable(const std::optional<std::string>& columns_variable) {
  if (!columns_variable) return std::nullopt;
  const std::string& text = *columns_variable;
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(' ');
  const std::string_view digits = std::string_view(text).substr(first, last - first + 1);
  // Six digits cap the result at 999999, so the sum below cannot overflow; leading zeros count
  // too, and "0000080" is refused.
  if (digits.size() > 6) return std::nullopt;
  std::size_t columns = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    columns = columns * 10 + static_cast<std::size_t>(digit - '0');
  }
  if (columns == 0) return std::nullopt;
  return columns;
}

std::optional<std::size_t> stdout_terminal_columns() {
  if (!stdout_is_terminal()) return std::nullopt;
  // A COLUMNS that is unset or unusable, such as "0" or "8 0", gives nullopt and falls through to
  // the terminal's own width.
  if (auto columns = columns_from_variable(platform::env::get("COLUMNS"))) return columns;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

OutputFormat default_output_format() {
  return stdout_is_terminal() ? OutputFormat::Table : OutputFormat::Json;
}

OutputFormat effective_output_format(std::optional<OutputFormat> requested) {
  // value_or evaluates its argument even when a format was requested, so the terminal is queried
  // either way.
  return requested.value_or(default_output_format());
}

}  // namespace zib::agent
