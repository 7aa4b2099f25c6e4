#include "platform/text/display_width.hpp"

#include <utf8proc.h>

#include "platform/unicode/utf8.hpp"

namespace zib::platform {
namespace {

std::size_t scalar_width(char32_t scalar) {
  const auto codepoint = static_cast<utf8proc_int32_t>(scalar);
  if (utf8proc_category(codepoint) == UTF8PROC_CATEGORY_CC) return 0;
  const int width = utf8proc_charwidth(codepoint);
  return width > 0 ? static_cast<std::size_t>(width) : 0;
}

}  // namespace

std::size_t display_width(std::string_view utf8) {
  std::size_t width = 0;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    if (const auto scalar = decode_utf8_scalar(utf8, offset)) {
      width += scalar_width(*scalar);
    } else {
      ++width;
      ++offset;
    }
  }
  return width;
}

}  // namespace zib::platform
