#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zib::platform {

// The text in double quotes with '"' and '\' escaped, tab, line feed and
// carriage return as \t, \n, \r and other control characters as \u{..}.
std::string quoted_text(std::string_view text);

// A list of texts in that form: ["a", "b"]; [] when empty.
std::string quoted_text_list(const std::vector<std::string>& texts);

}  // namespace zib::platform
