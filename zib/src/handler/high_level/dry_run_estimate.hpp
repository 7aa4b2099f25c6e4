#pragma once

// What the dry run of sync, rm and rb lists to estimate their impact, and
// the time it estimates for the objects it counted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zib/src/cli/value_types.hpp"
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

// What a dry run lists and which of the listed objects it counts: every
// object under `prefix` (the whole bucket without one), walked as `list_mode`
// asks, and of those the ones `counts` accepts (all of them without it).
// With `versions` every version and delete marker under the prefix is
// listed instead, each counted as one object.
struct DryRunScan {
  std::string bucket;
  std::optional<std::string> prefix;
  std::optional<cli::RecursiveListMode> list_mode;
  std::function<bool(std::string_view key)> counts;
  bool versions = false;
};

// Every object of the address counted, as the listing finds it.
DryRunScan whole_listing_scan(const ZibUri& address);

}  // namespace zib::jovzib::handler
