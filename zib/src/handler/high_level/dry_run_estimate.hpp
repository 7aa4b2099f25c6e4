#pragma once

// The time a dry run estimates for the objects it counted.

#include <cstdint>
#include <string>

namespace zib::jovzib::handler {

// A dry-run scan counts at most this many objects.
inline constexpr std::uint64_t kScanCap = 10000;

// 5 ms an object: "995ms" below one second, else seconds with one decimal
// ("1.0s", "50.0s").
std::string estimated_duration(std::uint64_t objects);

}  // namespace zib::jovzib::handler
