#include "agent/output_format.hpp"

#include <unistd.h>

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

OutputFormat default_output_format() {
  return stdout_is_terminal() ? OutputFormat::Table : OutputFormat::Json;
}

}  // namespace zib::agent
