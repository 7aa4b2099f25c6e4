#include "agent/output.hpp"

#include <nlohmann/json.hpp>

#include "agent/csv.hpp"
#include "agent/markdown.hpp"
#include "agent/table.hpp"
#include "agent/xml.hpp"
#include "platform/json/json_io.hpp"
#include "platform/yaml/yaml_writer.hpp"

namespace zib::agent {

namespace {

std::string csv_line(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csv_quote_field(fields[i]);
  }
  return line;
}

}  // namespace

std::string render_csv(const TableModel& table) {
  std::string out = csv_line(table.headers);
  for (const auto& row : table.rows) {
    out += '\n';
    out += csv_line(row);
  }
  return out;
}

std::string render_value(const nlohmann::json& value, OutputFormat format,
                         const TableModel& table) {
  switch (format) {
    case OutputFormat::Json: return platform::dump_json(value, 2);
    case OutputFormat::Xml: return render_xml_document(kXmlRootName, value);
    case OutputFormat::Yaml: return platform::to_yaml(value);
    case OutputFormat::Markdown: return render_markdown_envelope(value);
    case OutputFormat::Table: return render_table(table.headers, table.rows);
    case OutputFormat::Csv: return render_csv(table);
  }
  return platform::dump_json(value, 2);
}

}  // namespace zib::agent
