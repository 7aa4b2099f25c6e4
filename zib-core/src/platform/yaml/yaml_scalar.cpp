#include "platform/yaml/yaml_scalar.hpp"

#include <array>
#include <cstdio>

#include "platform/text/ascii_case.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform::yaml_detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Words that YAML 1.1 or 1.2 reads as null or a boolean, or that YAML 1.1
// gives a meaning of its own (merge and value keys). Matched in any case.
bool is_reserved_word(std::string_view text) {
  static constexpr std::array<std::string_view, 13> kWords = {
      "~", "null", "true", "false", "yes", "no", "on", "off", "y", "n", "<<", "=", ""};
  for (const auto word : kWords)
    if (ascii_iequals(text, word)) return true;
  return false;
}

std::string_view without_sign(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return text;
}

// Anything that may resolve to a number or a date: every integer, float and
// timestamp form of YAML 1.1 and 1.2 starts with an optional sign, an
// optional dot and a digit; `.inf` and `.nan` are the remaining numbers.
// A dot followed by digits, dots and underscores alone is also taken, as
// YAML 1.1's float patterns admit some of those.
bool may_read_as_number(std::string_view text) {
  std::string_view rest = without_sign(text);
  if (rest.empty()) return false;
  if (ascii_iequals(rest, ".inf") || ascii_iequals(rest, ".nan")) return true;
  if (rest.front() == '.' && rest.find_first_not_of("0123456789._") == std::string_view::npos) return true;
  if (rest.front() == '.') rest.remove_prefix(1);
  return !rest.empty() && is_digit(rest.front());
}

bool starts_with_indicator(std::string_view text) {
  static constexpr std::string_view kIndicators = "-?:,[]{}#&*!|>'\"%@`";
  return kIndicators.find(text.front()) != std::string_view::npos;
}

// Would end the scalar early or change its meaning inside it.
bool has_structural_marker(std::string_view text) {
  return text.find(": ") != std::string_view::npos || text.find(" #") != std::string_view::npos ||
         text.back() == ':' || text.substr(0, 3) == "...";
}

// Characters that YAML does not allow in a plain scalar, or that YAML 1.1
// reads as line breaks.
bool needs_escape(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         c == 0xFEFF || c == 0xFFFE || c == 0xFFFF;
}

bool has_character_needing_escape(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto c = decode_utf8_scalar(text, offset);
    if (!c) return true;
    if (needs_escape(*c)) return true;
  }
  return false;
}

void append_escape(std::string& out, char32_t c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
  out += buffer;
}

// True when the string, written plain, could read back as something else: a
// null, a boolean, a number, a date, a different string or broken YAML.
// The string must be well-formed UTF-8.
bool needs_quotes(std::string_view text) {
  if (text.empty()) return true;
  return is_reserved_word(text) || may_read_as_number(text) || starts_with_indicator(text) ||
         text.front() == ' ' || text.back() == ' ' || has_structural_marker(text) ||
         has_character_needing_escape(text);
}

// The string in double quotes, with \" \\ \n \t and \uXXXX for every other
// character that YAML does not allow unescaped. Well-formed UTF-8 expected.
std::string double_quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    const auto c = decode_utf8_scalar(text, offset);
    if (!c) {
      append_utf8(out, U'\uFFFD');
      ++offset;
      continue;
    }
    if (*c == '"' || *c == '\\' || needs_escape(*c))
      append_escape(out, *c);
    else
      out.append(text.substr(start, offset - start));
  }
  out += '"';
  return out;
}

}  // namespace

std::string yaml_string(std::string_view text) {
  const std::string valid = replace_invalid_utf8(text);
  return needs_quotes(valid) ? double_quoted(valid) : valid;
}

}  // namespace zib::platform::yaml_detail
