#pragma once

// What the dry run of sync, rm and rb lists to estimate their impact, and
// the time it estimates for the objects it counted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// A dry-run scan counts at most this many objects.
inline constexpr std::uint64_t kScanCap = 10000;

// 5 ms an object: "995ms" below one second, else seconds with one decimal
// ("1.0s", "50.0s").
std::string estimated_duration(std::uint64_t objects);

// The object-storage address a dry run lists: the "zib://" address `text`
// names; none for a local path or a text that names no object address.
std::optional<ZibUri> scanned_address(std::string_view text);

}  // namespace zib::jovzib::handler
