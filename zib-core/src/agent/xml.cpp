#include "agent/xml.hpp"

#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::agent {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char32_t kReplacement = 0xFFFD;

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Characters XML 1.0 allows in text.
bool is_xml_char(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return c != 0xFFFE && c != 0xFFFF;
}

void append_escaped(std::string& out, char32_t c) {
  switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&apos;"; return;
    default: platform::append_utf8(out, is_xml_char(c) ? c : kReplacement);
  }
}

std::string escape_text(std::string_view text) {
  const std::string valid = platform::replace_invalid_utf8(text);
  const std::string_view view = valid;
  std::string out;
  out.reserve(view.size());
  std::size_t offset = 0;
  while (offset < view.size()) {
    const auto scalar = platform::decode_utf8_scalar(view, offset);
    if (!scalar) {  // cannot happen after replace_invalid_utf8
      ++offset;
      continue;
    }
    append_escaped(out, *scalar);
  }
  return out;
}

std::string start_tag(const std::string& name) { return "<" + name + ">"; }
std::string end_tag(const std::string& name) { return "</" + name + ">"; }

}  // namespace

std::string xml_element_name(std::string_view key) {
  if (key.empty()) return "value";
  std::string name;
  std::size_t offset = 0;
  while (offset < key.size()) {
    const bool first = name.empty();
    const auto scalar = platform::decode_utf8_scalar(key, offset);
    if (!scalar) {
      ++offset;  // one ill-formed byte, one "_"
      name += '_';
      continue;
    }
    const char32_t c = *scalar;
    const bool kept = is_ascii_letter(c) || c == '_' ||
                      (!first && (is_ascii_digit(c) || c == '-'));
    name += kept ? static_cast<char>(c) : '_';
  }
  return name;
}

std::string render_xml_scalar(std::string_view name, std::string_view text) {
  const std::string n = xml_element_name(name);
  return start_tag(n) + escape_text(text) + end_tag(n);
}

namespace {

// One named value: null as "<n />", scalars as text elements, an object as
// an element holding its members in key order, an array as one element of
// the same name per entry (nothing at all for an empty array).
std::string render_xml_element(std::string_view name, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "<" + xml_element_name(name) + " />";
    case nlohmann::json::value_t::boolean:
      return render_xml_scalar(name, value.get<bool>() ? "true" : "false");
    case nlohmann::json::value_t::string:
      return render_xml_scalar(name, value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
      std::string out;
      for (const auto& element : value) out += render_xml_element(name, element);
      return out;
    }
    case nlohmann::json::value_t::object: {
      const std::string n = xml_element_name(name);
      std::string out = start_tag(n);
      for (const auto& [key, member] : value.items()) out += render_xml_element(key, member);
      return out + end_tag(n);
    }
    default:
      return render_xml_scalar(name, platform::dump_json(value));
  }
}

}  // namespace

std::string render_xml_document(std::string_view root, const nlohmann::json& value) {
  std::string out(kDeclaration);
  if (!value.is_array()) return out + render_xml_element(root, value);
  const std::string n = xml_element_name(root);
  out += start_tag(n);
  for (const auto& element : value) out += render_xml_element(kXmlArrayItemName, element);
  return out + end_tag(n);
}

}  // namespace zib::agent
