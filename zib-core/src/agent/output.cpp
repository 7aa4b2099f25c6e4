/*
 * Renders a value in the requested format after making sure the recursive renderers can walk it.
 * render_value first measures the nesting with nests_too_deeply, swaps in a cut_nesting copy if
 * needed, and then lets render_within_depth choose the renderer. Table and csv take their text
 * from the ready-made TableModel, which this check does not touch. text_for_output is a separate,
 * later step for text bound for standard output.
 */
#include "agent/output.hpp"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/csv.hpp"
#include "agent/markdown.hpp"
#include "agent/table.hpp"
#include "agent/xml.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/visible_controls.hpp"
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

// True when some container of `value` sits deeper than kMaxRenderDepth.
bool nests_too_deeply(const nlohmann::json& value) {
  // The walk uses its own stack, since recursion could fail on the very values it looks for. The
  // number counts the containers around an entry, so a container at depth 1023 is level 1024 and
  // passes, and one at 1024 is too deep.
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [at, depth] = pending.back();
    pending.pop_back();
    if (!at->is_structured()) continue;
    if (depth + 1 > kMaxRenderDepth) return true;
    for (const auto& inner : *at) pending.emplace_back(&inner, depth + 1);
  }
  return false;
}

// A copy of `value` with every container deeper than kMaxRenderDepth
// replaced by nesting_cut_text(), made without recursion.
nlohmann::json cut_nesting(const nlohmann::json& value) {
  nlohmann::json copy;
  struct Step {
    const nlohmann::json* from;
    nlohmann::json* to;
    std::size_t depth;  // of `from` when it is a container
  };
  // Levels start at 1 here, not at 0 as in nests_too_deeply, so both tests draw the line at the
  // same container.
  std::vector<Step> pending{{&value, &copy, 1}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    if (!step.from->is_structured()) {
      *step.to = *step.from;
    } else if (step.depth > kMaxRenderDepth) {
      *step.to = nesting_cut_text();
    } else if (step.from->is_array()) {
      // Sized first, so that the element addresses stay put.
      *step.to = nlohmann::json::array();
      step.to->get_ref<nlohmann::json::array_t&>().resize(step.from->size());
      for (std::size_t i = 0; i < step.from->size(); ++i) {
        pending.push_back({&(*step.from)[i], &(*step.to)[i], step.depth + 1});
      }
    } else {
      *step.to = nlohmann::json::object();
      for (auto member = step.from->begin(); member != step.from->end(); ++member) {
        // Addresses of members already queued stay valid while more keys are inserted, because the
        // object is a std::map, whose nodes do not move.
        pending.push_back({&member.value(), &(*step.to)[member.key()], step.depth + 1});
      }
    }
  }
  return copy;
}

std::string render_within_depth(const nlohmann::json& value, OutputFormat format,
                                const TableModel& table) {
  switch (format) {
    case OutputFormat::Json: return platform::dump_json(value, 2);
    case OutputFormat::Xml: return render_xml_document(kXmlRootName, value);
    case OutputFormat::Yaml: return platform::to_yaml(value);
    case OutputFormat::Markdown: return render_markdown_envelope(value);
    case OutputFormat::Table: return render_result_table(table, stdout_terminal_columns());
    case OutputFormat::Csv: return render_csv(table);
  }
  return platform::dump_json(value, 2);
}

}  // namespace

std::string nesting_cut_text() {
  return "(nested deeper than " + std::to_string(kMaxRenderDepth) + " levels)";
}

std::string text_for_output(std::string text, bool output_is_terminal) {
  if (!output_is_terminal) return text;
  return platform::visible_controls(text, platform::LineFeeds::Keep);
}

std::string render_csv(const TableModel& table) {
  std::string out = csv_line(table.headers);
  for (const auto& row : table.rows) {
    // A line feed goes before a row, not after it, so the text has no final one and a table
    // without rows is its header line alone.
    out += '\n';
    out += csv_line(row);
  }
  return out;
}

std::string render_value(const nlohmann::json& value, OutputFormat format,
                         const TableModel& table) {
  if (nests_too_deeply(value)) return render_within_depth(cut_nesting(value), format, table);
  return render_within_depth(value, format, table);
}

}  // namespace zib::agent
