#pragma once

#include <cstddef>
#include <string_view>

namespace zib::platform {

// How many Unicode scalar values `utf8` holds; each byte of an ill-formed
// sequence counts as one.
std::size_t count_scalars(std::string_view utf8);

}  // namespace zib::platform
