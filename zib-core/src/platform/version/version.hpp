#pragma once

// The release number of this build.

#include <string_view>

namespace zib::platform {

// The project version CMake configured, e.g. "1.0.2".
std::string_view product_version();

}  // namespace zib::platform
