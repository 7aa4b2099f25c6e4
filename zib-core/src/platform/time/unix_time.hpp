#pragma once

// The wall clock and Unix time. Times are std::chrono::system_clock time
// points, which hold nanoseconds since 1970-01-01T00:00:00Z (leap seconds
// not counted) and so span the years 1677 to 2262.

#include <chrono>
#include <cstdint>
#include <string>


namespace zib::platform {

using SystemTimePoint = std::chrono::system_clock::time_point;

// Milliseconds since the Unix epoch by the wall clock.
std::int64_t unix_millis_now();

// Whole seconds since the Unix epoch, rounded down (so 0.5 s before the
// epoch is -1).
std::int64_t to_unix_seconds(SystemTimePoint time);

}  // namespace zib::platform
