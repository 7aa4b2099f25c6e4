#pragma once

// The short list of headings and stock help lines that the Chinese help
// rewrites after the dictionary pass.

#include <string>
#include <string_view>

namespace zib::uni {

// Applies each fixed replacement, in its order, to every occurrence.
std::string apply_zh_fixed_replacements(std::string_view text);

}  // namespace zib::uni
