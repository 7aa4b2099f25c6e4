#include "platform/time/parse.hpp"
#include "platform/time/text_scanner.hpp"

namespace zib::platform {
namespace {

using time_detail::CivilTime;
using time_detail::parse_failure;
using time_detail::TextScanner;

constexpr std::string_view kRfc3339Form = "RFC 3339 time";

// The first nine digits of a fraction as nanoseconds; later digits are
// below the clock's resolution and dropped.
std::int64_t nanoseconds_of_fraction(std::string_view digits) {
  std::int64_t value = 0;
  for (std::size_t i = 0; i < 9; ++i) value = value * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  return value;
}

}  // namespace

Expected<SystemTimePoint, std::string> parse_rfc3339(std::string_view text) {
  TextScanner scan(text);
  CivilTime civil;
  const auto year = scan.digits(4);
  if (!year) return parse_failure(kRfc3339Form, text, "expected a four-digit year");
  civil.year = static_cast<int>(*year);
  const auto month = scan.consume("-") ? scan.digits(2) : std::nullopt;
  const auto day = month && scan.consume("-") ? scan.digits(2) : std::nullopt;
  if (!day) return parse_failure(kRfc3339Form, text, "expected the date as YYYY-MM-DD");
  civil.month = *month;
  civil.day = *day;
  if (!scan.consume_one_of("Tt ")) return parse_failure(kRfc3339Form, text, "expected \"T\" between date and time");

  const auto hour = scan.digits(2);
  const auto minute = hour && scan.consume(":") ? scan.digits(2) : std::nullopt;
  const auto second = minute && scan.consume(":") ? scan.digits(2) : std::nullopt;
  if (!second) return parse_failure(kRfc3339Form, text, "expected the time as hh:mm:ss");
  civil.hour = *hour;
  civil.minute = *minute;
  civil.second = *second;
  if (scan.consume(".")) {
    const auto fraction = scan.digit_run();
    if (!fraction) return parse_failure(kRfc3339Form, text, "expected digits after \".\"");
    civil.nanosecond = nanoseconds_of_fraction(*fraction);
  }

  if (const auto sign = scan.consume_one_of("+-")) {
    const auto offset_hours = scan.digits(2);
    const auto offset_minutes = offset_hours && scan.consume(":") ? scan.digits(2) : std::nullopt;
    if (!offset_minutes) return parse_failure(kRfc3339Form, text, "expected the offset as +hh:mm or -hh:mm");
    if (*offset_hours > 23 || *offset_minutes > 59) return parse_failure(kRfc3339Form, text, "offset out of range");
    const int offset = static_cast<int>(*offset_hours * 3600 + *offset_minutes * 60);
    civil.offset_seconds = *sign == '+' ? offset : -offset;
  } else if (!scan.consume_one_of("Zz")) {
    return parse_failure(kRfc3339Form, text, "expected an offset (\"Z\" or +hh:mm)");
  }
  if (!scan.at_end()) return parse_failure(kRfc3339Form, text, "unexpected text after the offset");
  return time_detail::finish_civil_time(kRfc3339Form, text, civil);
}

}  // namespace zib::platform
