#pragma once

// Texts joined into one.

#include <string>
#include <string_view>
#include <vector>

namespace zib::platform {

// The parts in order with `separator` between each two of them; "" for none.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace zib::platform
