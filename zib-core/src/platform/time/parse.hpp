#pragma once

// Parsers of the UTC text forms. Each takes the whole text (nothing may be
// around it) and fails with a message that quotes the input and names the
// fault; dates are checked against the calendar.

#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/time/unix_time.hpp"

namespace zib::platform {

// RFC 3339 date-time: "2026-12-16T21:00:00Z", with "t" or a blank allowed
// for "T", an optional fraction of any length (digits past nanoseconds are
// dropped), and the offset "Z", "z" or "+hh:mm"/"-hh:mm". Second 60 (a leap
// second) is taken as the start of the next minute.
Expected<SystemTimePoint, std::string> parse_rfc3339(std::string_view text);

// An HTTP date in any of its three forms:
//   IMF-fixdate  "Wed, 16 Dec 2026 21:00:00 GMT"
//   RFC 850      "Wednesday, 16-Dec-26 21:00:00 GMT"
//   asctime      "Wed Dec 16 21:00:00 2026" (day padded with a blank)
// A two-digit year is put in the century that makes it no more than 50
// years ahead of the current year.
Expected<SystemTimePoint, std::string> parse_http_date(std::string_view text);

// The compact form "20261216T210000Z".
Expected<SystemTimePoint, std::string> parse_compact_utc(std::string_view text);

}  // namespace zib::platform
