#pragma once

// ASCII-only case folding, for option values, labels and class names that
// are compared "in any ASCII case"; other bytes are kept as they are.

#include <string>
#include <string_view>

namespace zib::handler_common {

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

}  // namespace zib::handler_common
