#pragma once

// The full, locale-independent Unicode upper-case mapping of one
// character: one, two or three characters ("ß" gives "SS").

#include <string>

namespace zib::platform {

// Appends the upper-case mapping of `scalar` to `out` in UTF-8; a character
// without one is appended unchanged.
void append_upper_case(std::string& out, char32_t scalar);

}  // namespace zib::platform
