/*
 * Measures, indents and tidies text, working line by line. Both indent functions share one helper
 * and differ only in whether the first line is indented; that helper and `finish_text` take their
 * lines from the same splitter.
 */
#include "platform/cli/text_layout.hpp"

#include <vector>

#include "platform/unicode/utf8.hpp"

namespace zib::platform::cli {
namespace {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    // The remainder is pushed even when empty, so "a\n" gives "a" and "", and there is at least
    // one line for any input.
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string indent_lines(std::string_view text, std::size_t indent, bool first_too) {
  std::string out;
  bool first = true;
  for (std::string_view line : split_lines(text)) {
    if (!first) out += '\n';
    if (!line.empty() && (first_too || !first)) out.append(indent, ' ');
    out += line;
    first = false;
  }
  return out;
}

}  // namespace

std::size_t text_width(std::string_view text) {
  std::size_t width = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    // A byte that does not decode is stepped over and counted as one column; without this the loop
    // would stay on it.
    if (!decode_utf8_scalar(text, offset)) ++offset;
    ++width;
  }
  return width;
}

std::string indent_following_lines(std::string_view text, std::size_t indent) {
  return indent_lines(text, indent, false);
}

std::string indent_all_lines(std::string_view text, std::size_t indent) {
  return indent_lines(text, indent, true);
}

std::string finish_text(std::string_view text) {
  std::string out;
  for (std::string_view line : split_lines(text)) {
    std::size_t end = line.find_last_not_of(' ');
    out += end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);
    out += '\n';
  }
  // "a  \n\n" has become "a\n\n\n" here and shrinks to "a\n". The size check leaves the single
  // line feed of an empty text.
  while (out.size() > 1 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') {
    out.pop_back();
  }
  return out;
}

std::string quote_if_spaced(std::string_view value) {
  bool spaced = value.find_first_of(" \t\n\r") != std::string_view::npos;
  if (!spaced) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    // Escapes apply only inside quotes: a value without white space was returned unchanged above,
    // even if it holds a quote or backslash.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace zib::platform::cli
