#include "platform/text/whitespace.hpp"

#include "platform/unicode/utf8.hpp"

namespace zib::platform {

bool is_unicode_whitespace(char32_t scalar) {
  switch (scalar) {
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return (scalar >= 0x0009 && scalar <= 0x000D) || (scalar >= 0x2000 && scalar <= 0x200A);
  }
}

std::string_view trim_unicode_whitespace(std::string_view utf8) {
  // Start of the first and end of the last scalar (or ill-formed byte)
  // that is not white space.
  std::size_t keep_begin = utf8.size();
  std::size_t keep_end = 0;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const std::size_t start = offset;
    const auto scalar = decode_utf8_scalar(utf8, offset);
    if (!scalar) ++offset;
    if (!scalar || !is_unicode_whitespace(*scalar)) {
      if (keep_begin == utf8.size()) keep_begin = start;
      keep_end = offset;
    }
  }
  if (keep_begin >= keep_end) return utf8.substr(0, 0);
  return utf8.substr(keep_begin, keep_end - keep_begin);
}

bool is_blank(std::string_view utf8) { return trim_unicode_whitespace(utf8).empty(); }

bool is_absent_or_blank(const std::optional<std::string>& utf8) { return !utf8 || is_blank(*utf8); }

namespace {

// ASCII white space: space, tab, line feed, form feed and carriage return
// (not vertical tab). For bytes that a format reads as ASCII (a JSON
// document, a request line, a body), where U+00A0 is no separator.
bool is_ascii_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

std::string_view trim_ascii_whitespace(std::string_view text) {
  while (!text.empty() && is_ascii_whitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_whitespace(text.back())) text.remove_suffix(1);
  return text;
}

bool is_ascii_blank(std::string_view text) { return trim_ascii_whitespace(text).empty(); }

}  // namespace zib::platform
