#pragma once

// How a single string is written in YAML: plain when that is safe, else
// double-quoted.

#include <string>
#include <string_view>

namespace zib::platform::yaml_detail {

// The string as a YAML scalar: plain or double-quoted. Ill-formed UTF-8 is
// replaced by U+FFFD first.
std::string yaml_string(std::string_view text);

}  // namespace zib::platform::yaml_detail
