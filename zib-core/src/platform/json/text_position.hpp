#pragma once

// Line and column of a byte offset in a text, for error messages.

#include <cstddef>
#include <string_view>

namespace zib::platform::json_detail {

struct TextPosition {
  std::size_t line = 1;    // 1-based
  std::size_t column = 1;  // 1-based, counted in characters (UTF-8 sequences)
};

// The position of the byte at `offset`; an offset past the end gives the
// position just after the last character.
TextPosition position_of(std::string_view text, std::size_t offset);

}  // namespace zib::platform::json_detail
