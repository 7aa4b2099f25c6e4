#pragma once

#include <string_view>

namespace zib::platform {

// Compares two secrets in time that depends only on their lengths, so a
// caller checking a token or a signature leaks nothing about where they
// differ. Texts of different lengths are unequal.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace zib::platform
