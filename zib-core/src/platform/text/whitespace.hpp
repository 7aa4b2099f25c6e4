#pragma once

#include <string_view>

namespace zib::platform {

// True for the characters with the Unicode White_Space property:
// U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000. (Zero-width space U+200B is not one.)
bool is_unicode_whitespace(char32_t scalar);

// `utf8` without Unicode white space at either end; a view into the input.
// Ill-formed bytes are kept: they are not white space.
std::string_view trim_unicode_whitespace(std::string_view utf8);

}  // namespace zib::platform
