/*
 * Turns an object count into a rough duration text, and a typed path or parsed address into what a
 * dry run lists.
 */
#include "zib/src/handler/high_level/dry_run_estimate.hpp"

#include <cstdio>

namespace zib::jovzib::handler {

std::string estimated_duration(std::uint64_t objects) {
  constexpr std::uint64_t kMillisPerObject = 5;
  const std::uint64_t millis = objects * kMillisPerObject;
  // 199 objects make 995 and stay in milliseconds; 200 make 1000 and print as "1.0s".
  if (millis < 1000) return std::to_string(millis) + "ms";
  char text[64];
  std::snprintf(text, sizeof text, "%.1fs", static_cast<double>(millis) / 1000.0);
  return text;
}

std::optional<ZibUri> scanned_address(std::string_view text) {
  if (!text.starts_with(kZibScheme)) return std::nullopt;
  auto uri = parse_zib_uri(text, true);
  return uri ? std::optional<ZibUri>(*uri) : std::nullopt;
}

DryRunScan whole_listing_scan(const ZibUri& address) { return DryRunScan{address.bucket, address.key, {}, {}}; }

}  // namespace zib::jovzib::handler
