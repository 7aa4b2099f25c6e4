#pragma once

// How a single string is written in YAML: plain when that is safe, else
// double-quoted.

#include <string>
#include <string_view>

namespace zib::platform::yaml_detail {

// True when the string, written plain, could read back as something else: a
// null, a boolean, a number, a date, a different string or broken YAML.
// The string must be well-formed UTF-8.
bool needs_quotes(std::string_view text);

// The string in double quotes, with \" \\ \n \t and \uXXXX for every other
// character that YAML does not allow unescaped. Well-formed UTF-8 expected.
std::string double_quoted(std::string_view text);

// The string as a YAML scalar: plain or double-quoted. Ill-formed UTF-8 is
// replaced by U+FFFD first.
std::string yaml_string(std::string_view text);

}  // namespace zib::platform::yaml_detail
