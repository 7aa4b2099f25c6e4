#pragma once

// The six output formats of every command and the choice of a default one.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zib::agent {

enum class OutputFormat { Json, Xml, Table, Csv, Yaml, Markdown };

// The formats in the order help lists them.
inline constexpr std::array<OutputFormat, 6> kOutputFormats = {
    OutputFormat::Json, OutputFormat::Xml,  OutputFormat::Table,
    OutputFormat::Csv,  OutputFormat::Yaml, OutputFormat::Markdown};

// The help text of the one format that has one (markdown).
inline constexpr std::string_view kMarkdownFormatHelp =
    "[G9] Markdown — emit Envelope as a human-readable Markdown report so Agents (and humans) "
    "can paste CLI responses directly into chat / docs";

// "json", "xml", "table", "csv", "yaml" or "markdown".
std::string_view output_format_name(OutputFormat format);

// The format of one of the six names, compared exactly; nullopt otherwise.
std::optional<OutputFormat> parse_output_format(std::string_view text);

// Whether standard output is a terminal.
bool stdout_is_terminal();

// The columns a line printed on standard output may take: when standard
// output is a terminal, COLUMNS when it holds a positive number, else the
// terminal's own width (80 when it reports none); nullopt when standard
// output is not a terminal, where lines keep their full length.
std::optional<std::size_t> stdout_terminal_columns();

// The columns that `columns_variable` (the text of COLUMNS, if set) names:
// a whole positive number of at most six digits, blanks around it allowed.
std::optional<std::size_t> columns_from_variable(const std::optional<std::string>& columns_variable);

// Table when standard output is a terminal, json otherwise. Asked each time
// a command renders without --output.
OutputFormat default_output_format();

// The format a result is printed in: the one asked for, else the default.
OutputFormat effective_output_format(std::optional<OutputFormat> requested);

// Table and csv print rows; the other formats print the value itself.
constexpr bool is_tabular(OutputFormat format) {
  return format == OutputFormat::Table || format == OutputFormat::Csv;
}

}  // namespace zib::agent
