#include "platform/text/visible_controls.hpp"

#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

void append_escape(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u00";
  out += kHex[(code >> 4) & 0xF];
  out += kHex[code & 0xF];
}

// The second byte of a C1 control in UTF-8 (U+0080..U+009F is C2 80..C2 9F).
bool is_c1_continuation(unsigned byte) { return byte >= 0x80 && byte <= 0x9F; }

}  // namespace

std::string visible_controls(std::string_view text, LineFeeds line_feeds) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      out += line_feeds == LineFeeds::Keep ? "\n" : "\\n";
    } else if (byte >= 0x20 && byte != 0x7F && byte != 0xC2) {
      out += text[i];
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == 0xC2) {
      const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
      if (is_c1_continuation(next)) {
        append_escape(out, next);
        ++i;
      } else {
        out += text[i];
      }
    } else {
      append_escape(out, byte);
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
