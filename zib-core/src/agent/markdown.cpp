/*
 * Writes a JSON value as Markdown by recursive descent: render_markdown_value picks a layout from
 * the value's type, and the array and object helpers call it back with depth + 1 for what they
 * hold. The depth steers the layout: a flat object is a field table at depth 0 but headings
 * further down, and long plain lists are shortened below the top. render_markdown_envelope writes
 * the heading and status, then starts each section again at depth 0. Pieces end with a line break,
 * which list items trim before indenting a nested piece.
 */
#include "agent/markdown.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/table_cells.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::agent {

namespace {

using nlohmann::json;

bool is_container(const json& value) { return value.is_array() || value.is_object(); }

bool has_container_member(const json& object) {
  return std::any_of(object.begin(), object.end(), [](const json& member) {
    return is_container(member);
  });
}

// Copies the text between hits and resumes behind each one, so inserted text is not searched
// again: "a|b" becomes "a\|b" and the new "|" is left alone. `from` must not be empty, or `start`
// would stop advancing and the loop would not end.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const auto hit = text.find(from, start);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(start, hit - start));
    out.append(to);
    start = hit + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// A table cell: empty for null, "|" escaped in strings, JSON text otherwise.
std::string table_cell(const json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return replace_all(value.get_ref<const std::string&>(), "|", "\\|");
  return platform::dump_json(value);
}

// Trims both ends, then takes the leading part back by measuring where the trimmed view begins
// inside `text`: for "  a \n" the offset 2 plus the length 1 gives "  a". This needs the trimmed
// view to point into `text`.
std::string_view trim_end(std::string_view text) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(text);
  if (trimmed.empty()) return {};
  return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

std::string render_string(const std::string& text) {
  if (text.empty()) return "_(empty)_\n";
  if (text.find('\n') != std::string::npos) return "```\n" + text + "\n```\n";
  return text + "\n";
}

// A table needs at least one column, so an array of nothing but empty objects is refused and ends
// up as a list.
bool array_is_table(const json& array) {
  bool any_key = false;
  for (const auto& element : array) {
    if (!element.is_object() || has_container_member(element)) return false;
    any_key = any_key || !element.empty();
  }
  return any_key;
}

// Columns are the union of the elements' keys in order of first appearance, so elements may
// differ: [{"a":1},{"a":2,"b":3}] gives the columns a and b, and the first row leaves b empty.
std::string render_array_table(const json& array) {
  std::vector<std::string> columns;
  for (const auto& element : array) {
    for (const auto& [key, unused] : element.items()) {
      if (std::find(columns.begin(), columns.end(), key) == columns.end()) columns.push_back(key);
    }
  }
  std::string out = "| ";
  for (std::size_t i = 0; i < columns.size(); ++i) out += (i > 0 ? " | " : "") + columns[i];
  out += " |\n|";
  for (std::size_t i = 0; i < columns.size(); ++i) out += " --- |";
  out += '\n';
  for (const auto& element : array) {
    out += "| ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto it = element.find(columns[i]);
      if (i > 0) out += " | ";
      out += it == element.end() ? std::string() : table_cell(*it);
    }
    out += " |\n";
  }
  return out;
}

std::string list_item(std::string_view item) {
  if (item.find('\n') == std::string_view::npos) return "- " + std::string(item) + "\n";
  std::string out = "- \n";
  std::size_t start = 0;
  // `<=` gives an item that ends in a line feed its last, empty line; after the final line `start`
  // is size + 1, which ends the loop.
  while (start <= item.size()) {
    auto end = item.find('\n', start);
    if (end == std::string_view::npos) end = item.size();
    std::string_view line = item.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out += "  ";
    out += line;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string render_array(const json& array, std::size_t depth) {
  if (array.empty()) return "_(empty list)_\n";
  // A long list of plain values inside the result (request ids, say) is a
  // detail of it: one line with its count and first items. The result's
  // own list, at the top, is shown whole.
  if (depth > 0 && is_scalar_list(array)) {
    if (auto short_form = long_list_short_form(array)) return *short_form + "\n";
  }
  if (array_is_table(array)) return render_array_table(array);
  std::string out;
  for (const auto& element : array) {
    // The final line break has to go first: with it, a one-line element would count as multi-line
    // in list_item and lose its "- text" form.
    out += list_item(trim_end(render_markdown_value(element, depth + 1)));
  }
  return out;
}

std::string render_field_value_table(const json& object) {
  std::string out = "| Field | Value |\n| --- | --- |\n";
  for (const auto& [key, member] : object.items()) {
    out += "| `" + key + "` | " + table_cell(member) + " |\n";
  }
  return out;
}

std::string render_object(const json& object, std::size_t depth) {
  if (object.empty()) return "_(empty object)_\n";
  if (depth == 0 && !has_container_member(object)) return render_field_value_table(object);
  // Depth 0 starts at three hashes, below the "## " of a section title, depth 3 reaches six, and
  // deeper levels stay there because Markdown has no seventh heading level.
  const std::string hashes(std::min<std::size_t>(depth + 3, 6), '#');
  std::string out;
  for (const auto& [key, member] : object.items()) {
    out += hashes + " " + key + "\n\n";
    out += render_markdown_value(member, depth + 1);
    out += '\n';
  }
  return out;
}

std::string status_line(const json& status) {
  const std::string text = status.is_string() ? status.get<std::string>() : "unknown";
  if (text == "success") return "**Status:** ✅ success";
  if (text == "error") return "**Status:** ❌ error";
  return "**Status:** `" + text + "`";
}

void append_section(std::string& out, std::string_view title, const json& value) {
  out += "## ";
  out += title;
  out += "\n\n";
  out += render_markdown_value(value, 0);
  out += '\n';
}

}  // namespace

std::string render_markdown_value(const json& value, std::size_t depth) {
  switch (value.type()) {
    case json::value_t::null:
      return "_null_\n";
    case json::value_t::string:
      return render_string(value.get_ref<const std::string&>());
    case json::value_t::array:
      return render_array(value, depth);
    case json::value_t::object:
      return render_object(value, depth);
    default:
      return "`" + platform::dump_json(value) + "`\n";
  }
}

std::string render_markdown_envelope(const json& value) {
  if (!value.is_object() || !value.contains("status") || !value.contains("command")) {
    return render_markdown_value(value, 0);
  }
  const json& command = value.at("command");
  std::string out = "# `";
  out += command.is_string() ? command.get<std::string>() : "(unknown command)";
  out += "`\n\n";
  out += status_line(value.at("status"));
  out += "\n\n";
  if (const auto it = value.find("request_id"); it != value.end() && it->is_string()) {
    out += "**Request ID:** `" + it->get<std::string>() + "`\n\n";
  }
  // A null error or data still gets its section, showing _null_, while a null pagination is left
  // out.
  if (const auto it = value.find("error"); it != value.end()) append_section(out, "Error", *it);
  if (const auto it = value.find("data"); it != value.end()) append_section(out, "Data", *it);
  if (const auto it = value.find("pagination"); it != value.end() && !it->is_null()) {
    append_section(out, "Pagination", *it);
  }
  return out;
}

}  // namespace zib::agent
