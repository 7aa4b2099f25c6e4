#pragma once

// The one door to rendering: the text of a JSON value (normally an envelope
// after --query) in a chosen output format.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/output_format.hpp"

namespace zib::agent {

// The root element name of XML output.
inline constexpr std::string_view kXmlRootName = "response";

// How deeply the renderers walk into a value: arrays and objects nested
// deeper than this (the outermost container is level 1) are shown as
// nesting_cut_text() instead. Nothing the JSON reader or a query produces
// comes near it; the bound keeps the recursive renderers off the end of the
// stack whatever value they are given.
inline constexpr std::size_t kMaxRenderDepth = 1024;

// "(nested deeper than 1024 levels)"
std::string nesting_cut_text();

// The header and rows that a command set's output step derives from a value
// for table and csv output. Which rows and columns a value gives is the
// command set's own rule, so the model is handed in ready-made.
// Cells that hold a long list also have a short form (long_list_short_form),
// keyed by row and column: a drawn table shows it, CSV the full text.
// The identifying column is the one a person reads the table by (a row
// list's key or path, a record's values): a table narrowed to a terminal
// cuts it last.
struct TableModel {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
  std::map<std::pair<std::size_t, std::size_t>, std::string> short_cells{};
  std::optional<std::size_t> identifying_column{};
};

// The text of `value` in `format`, without a final line break except where
// the YAML writer ends its text with one:
//   json      pretty-printed, two spaces per level
//   xml       render_xml_document under the root "response"
//   yaml      the YAML writer's block style
//   markdown  render_markdown_envelope
//   table     render_table of `table` for standard output (see table.hpp)
//   csv       render_csv of `table`
// json, xml, yaml and markdown ignore `table`; table and csv ignore `value`.
// Containers nested deeper than kMaxRenderDepth are cut (see above).
std::string render_value(const nlohmann::json& value, OutputFormat format,
                         const TableModel& table = {});

// Rendered csv or markdown text as it is written to standard output. On a
// terminal, control characters other than the line feed are shown as escapes
// (as table cells show them), so that no key or value can drive the terminal;
// anywhere else (a pipe, a file) the text is kept byte for byte, so that CSV
// reads back to the very values.
std::string text_for_output(std::string text, bool output_is_terminal);

// The header line and one line per row, every field through
// csv_quote_field, lines joined by line feeds without a final one.
std::string render_csv(const TableModel& table);

}  // namespace zib::agent
