#pragma once

// UTC text forms of a time point. Each drops what its form cannot show
// (rounding down, also before 1970).

#include <string>

#include "platform/time/unix_time.hpp"

namespace zib::platform {

// "20261216T210000Z"
std::string format_compact_utc(SystemTimePoint time);
// "20261216"
std::string format_compact_date(SystemTimePoint time);
// "2026-12-16T21:00:00Z"
std::string format_rfc3339(SystemTimePoint time);
// "2026-12-16T21:00:00.123Z"
std::string format_rfc3339_millis(SystemTimePoint time);
// The HTTP date (IMF-fixdate): "Wed, 16 Dec 2026 21:00:00 GMT"
std::string format_http_date(SystemTimePoint time);

}  // namespace zib::platform
