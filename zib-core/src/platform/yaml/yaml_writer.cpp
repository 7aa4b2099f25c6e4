/*
 * Renders a JSON value as YAML text by recursive descent, appending to one output string. Scalars
 * and empty containers become text on the current line, while non-empty containers go to the
 * mapping and sequence writers, which call each other for nested values. Both take the column for
 * their entries and a flag saying whether the caller has already placed the first entry on a line.
 * Each entry they write ends with a line feed, so the next one can start by indenting.
 */
#include "platform/yaml/yaml_writer.hpp"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/yaml/yaml_scalar.hpp"

namespace zib::platform {

namespace {

using yaml_detail::yaml_string;

// YAML limits implicit keys to 1024 characters; longer keys take the
// explicit `? key` form.
constexpr std::size_t kLongestImplicitKey = 1000;

void indent_to(std::string& out, std::size_t indent) { out.append(indent, ' '); }

// Empty containers are excluded because block style has no entries to show for them; they are
// written as `{}` or `[]` instead.
bool is_block(const nlohmann::json& value) {
  return (value.is_object() || value.is_array()) && !value.empty();
}

// YAML 1.1 only reads a float with a dot, so `1e+100` becomes `1.0e+100`.
std::string float_text(double value) {
  // NaN and the infinities are handled before dump(), which would print them as null.
  if (std::isnan(value)) return ".nan";
  if (std::isinf(value)) return value > 0 ? ".inf" : "-.inf";
  std::string text = nlohmann::json(value).dump();
  const auto exponent = text.find_first_of("eE");
  if (exponent != std::string::npos && text.find('.') == std::string::npos) text.insert(exponent, ".0");
  return text;
}

// A scalar or an empty container, written on the current line.
std::string inline_text(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_float: return float_text(value.get<double>());
    case nlohmann::json::value_t::string: return yaml_string(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::object: return "{}";
    case nlohmann::json::value_t::array: return "[]";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return value.dump();
    // A binary value dumps as JSON text that starts with `{`, so yaml_string puts it in double
    // quotes and it reads back as a string, not a mapping.
    default: return yaml_string(value.dump());  // binary values have no YAML form of their own
  }
}

void write_mapping(std::string& out, const nlohmann::json& object, std::size_t indent,
                   bool on_started_line);
void write_sequence(std::string& out, const nlohmann::json& array, std::size_t indent,
                    bool on_started_line);

// The value of a mapping entry, after its `key:` (or explicit `:`).
void write_entry_value(std::string& out, const nlohmann::json& value, std::size_t indent) {
  if (!is_block(value)) {
    out += ' ';
    out += inline_text(value);
    out += '\n';
    return;
  }
  out += '\n';
  // A nested mapping must be indented deeper than its key to belong to it. A sequence may stay at
  // the key's column, since its dashes already set it apart.
  if (value.is_object())
    write_mapping(out, value, indent + 2, false);
  else
    write_sequence(out, value, indent, false);
}

void write_mapping(std::string& out, const nlohmann::json& object, std::size_t indent,
                   bool on_started_line) {
  bool first = true;
  for (const auto& [key, value] : object.items()) {
    // Inside a sequence the first key follows `- ` directly, as in `- a: 1`; later keys are
    // indented to line up under it.
    if (!(first && on_started_line)) indent_to(out, indent);
    first = false;
    const std::string key_text = yaml_string(key);
    // The size is in bytes and includes quotes and escapes, so it is never less than the character
    // count that YAML limits.
    if (key_text.size() > kLongestImplicitKey) {
      out += "? " + key_text + '\n';
      indent_to(out, indent);
      out += ':';
    } else {
      out += key_text + ':';
    }
    write_entry_value(out, value, indent);
  }
}

void write_sequence(std::string& out, const nlohmann::json& array, std::size_t indent,
                    bool on_started_line) {
  bool first = true;
  for (const auto& item : array) {
    if (!(first && on_started_line)) indent_to(out, indent);
    first = false;
    out += "- ";
    if (!is_block(item)) {
      out += inline_text(item);
      out += '\n';
    } else if (item.is_object()) {
      // The `- ` is two columns wide, so the nested entries sit at indent + 2. A sequence in a
      // sequence comes out as `- - 1` with its next item under the second dash.
      write_mapping(out, item, indent + 2, true);
    } else {
      write_sequence(out, item, indent + 2, true);
    }
  }
}

}  // namespace

std::string to_yaml(const nlohmann::json& value) {
  std::string out;
  if (!is_block(value)) return inline_text(value) + '\n';
  if (value.is_object())
    write_mapping(out, value, 0, false);
  else
    write_sequence(out, value, 0, false);
  return out;
}

}  // namespace zib::platform
