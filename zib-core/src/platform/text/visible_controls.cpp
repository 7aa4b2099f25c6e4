#include "platform/text/visible_controls.hpp"

#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// "\u" and four hexadecimal digits of `digits` (upper case unless told).
void append_escape(std::string& out, char32_t code, const char* digits = kUpperHex) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xF];
}

bool is_c0_or_del(char32_t scalar) { return scalar <= 0x1F || scalar == 0x7F; }

bool is_c1(char32_t scalar) { return scalar >= 0x80 && scalar <= 0x9F; }

void append_visible_ascii(std::string& out, char c, LineFeeds line_feeds) {
  if (c == '\n') {
    out += line_feeds == LineFeeds::Keep ? "\n" : "\\n";
  } else if (c == '\t') {
    out += "\\t";
  } else if (c == '\r') {
    out += "\\r";
  } else if (is_c0_or_del(static_cast<unsigned char>(c))) {
    append_escape(out, static_cast<unsigned char>(c));
  } else {
    out += c;
  }
}

}  // namespace

bool is_bidi_control(char32_t scalar) {
  return scalar == 0x061C || scalar == 0x200E || scalar == 0x200F || (scalar >= 0x202A && scalar <= 0x202E) ||
         (scalar >= 0x2066 && scalar <= 0x2069);
}

std::string visible_controls(std::string_view text, LineFeeds line_feeds) {
  std::string out;
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      append_visible_ascii(out, text[offset], line_feeds);
      ++offset;
      continue;
    }
    const std::size_t start = offset;
    const auto scalar = decode_utf8_scalar(text, offset);
    if (!scalar) {
      out += text[start];
      offset = start + 1;
    } else if (is_c1(*scalar) || is_bidi_control(*scalar)) {
      append_escape(out, *scalar);
    } else {
      out.append(text.substr(start, offset - start));
    }
  }
  return out;
}

std::string json_with_escaped_bidi_controls(std::string_view json_text) {
  std::string out;
  out.reserve(json_text.size());
  std::size_t offset = 0;
  while (offset < json_text.size()) {
    const std::size_t start = offset;
    const auto scalar = decode_utf8_scalar(json_text, offset);
    if (!scalar) {
      out += json_text[start];
      offset = start + 1;
    } else if (is_bidi_control(*scalar)) {
      append_escape(out, *scalar, kLowerHex);
    } else {
      out.append(json_text.substr(start, offset - start));
    }
  }
  return out;
}

bool has_control_character(std::string_view utf8) {
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const auto scalar = decode_utf8_scalar(utf8, offset);
    if (!scalar) {
      ++offset;
      continue;
    }
    if (*scalar <= 0x1F || (*scalar >= 0x7F && *scalar <= 0x9F)) return true;
  }
  return false;
}

}  // namespace zib::platform
