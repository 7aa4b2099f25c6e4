#pragma once

#include <cstddef>
#include <string_view>

namespace zib::platform {

// Columns that `utf8` takes on a terminal: East Asian wide and fullwidth
// characters (CJK, most emoji) 2, combining marks, zero-width and control
// characters 0, others 1. Each byte of an ill-formed sequence counts 1, as
// a terminal shows a replacement for it.
std::size_t display_width(std::string_view utf8);

}  // namespace zib::platform
