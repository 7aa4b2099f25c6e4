#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zib::platform {

// True for the characters with the Unicode White_Space property:
// U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000. (Zero-width space U+200B is not one.)
bool is_unicode_whitespace(char32_t scalar);

// `utf8` without Unicode white space at either end; a view into the input.
// Ill-formed bytes are kept: they are not white space.
std::string_view trim_unicode_whitespace(std::string_view utf8);

// Whether `utf8` is empty or only Unicode white space: the test for a value
// a person typed or stored (a name, a key, a setting) that says nothing.
bool is_blank(std::string_view utf8);
// Whether a value is absent, or present and blank.
bool is_absent_or_blank(const std::optional<std::string>& utf8);

// `text` without ASCII white space at either end; a view into the input.
std::string_view trim_ascii_whitespace(std::string_view text);

// Whether `text` is empty or only ASCII white space.
bool is_ascii_blank(std::string_view text);

}  // namespace zib::platform
