#pragma once

#include <chrono>
#include <cstdint>

#include "platform/time/unix_time.hpp"

namespace zib::platform::testing_support {

// The time `seconds` plus `nanos` after the Unix epoch.
inline SystemTimePoint at(std::int64_t seconds, std::int64_t nanos = 0) {
  return SystemTimePoint{std::chrono::seconds{seconds}} +
         std::chrono::duration_cast<SystemTimePoint::duration>(std::chrono::nanoseconds{nanos});
}

// 2026-12-16T21:00:00Z, a Wednesday.
inline constexpr std::int64_t kSample = 1797454800;

}  // namespace zib::platform::testing_support
