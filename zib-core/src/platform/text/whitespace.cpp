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

}  // namespace zib::platform
