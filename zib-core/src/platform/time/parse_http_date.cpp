#include "platform/time/names.hpp"
#include "platform/time/parse.hpp"
#include "platform/time/text_scanner.hpp"

namespace zib::platform {
namespace {

using time_detail::CivilTime;
using time_detail::TextScanner;

constexpr std::string_view kForm = "HTTP date";

// Reads "hh:mm:ss" into `civil`.
bool read_time_of_day(TextScanner& scan, CivilTime& civil) {
  const auto hour = scan.digits(2);
  const auto minute = hour && scan.consume(":") ? scan.digits(2) : std::nullopt;
  const auto second = minute && scan.consume(":") ? scan.digits(2) : std::nullopt;
  if (!second) return false;
  civil.hour = *hour;
  civil.minute = *minute;
  civil.second = *second;
  return true;
}

bool read_month(TextScanner& scan, CivilTime& civil) {
  const auto month = scan.name(time_detail::kShortMonthNames);
  if (!month) return false;
  civil.month = static_cast<unsigned>(*month + 1);
  return true;
}

// The year ending in `two_digits` that is at most 50 years after the
// current year and less than 100 years before that limit.
int expand_two_digit_year(unsigned two_digits) {
  const int current = time_detail::civil_from_time_point(std::chrono::system_clock::now()).year;
  int year = current - current % 100 + static_cast<int>(two_digits);
  if (year > current + 50) year -= 100;
  if (year <= current - 50) year += 100;
  return year;
}

// "Wed, 16 Dec 2026 21:00:00 GMT" after the day name.
bool read_imf_fixdate(TextScanner& scan, CivilTime& civil) {
  const auto day = scan.consume(", ") ? scan.digits(2) : std::nullopt;
  if (!day || !scan.consume(" ") || !read_month(scan, civil) || !scan.consume(" ")) return false;
  const auto year = scan.digits(4);
  if (!year || !scan.consume(" ") || !read_time_of_day(scan, civil) || !scan.consume(" GMT")) return false;
  civil.day = *day;
  civil.year = static_cast<int>(*year);
  return scan.at_end();
}

// "Wednesday, 16-Dec-26 21:00:00 GMT" after the day name.
bool read_rfc850_date(TextScanner& scan, CivilTime& civil) {
  const auto day = scan.consume(", ") ? scan.digits(2) : std::nullopt;
  if (!day || !scan.consume("-") || !read_month(scan, civil) || !scan.consume("-")) return false;
  const auto year = scan.digits(2);
  if (!year || !scan.consume(" ") || !read_time_of_day(scan, civil) || !scan.consume(" GMT")) return false;
  civil.day = *day;
  civil.year = expand_two_digit_year(*year);
  return scan.at_end();
}

// "Wed Dec 16 21:00:00 2026" or "Wed Dec  6 21:00:00 2026" after the day name.
bool read_asctime_date(TextScanner& scan, CivilTime& civil) {
  if (!scan.consume(" ") || !read_month(scan, civil) || !scan.consume(" ")) return false;
  const auto day = scan.consume(" ") ? scan.digits(1) : scan.digits(2);
  if (!day || !scan.consume(" ") || !read_time_of_day(scan, civil) || !scan.consume(" ")) return false;
  const auto year = scan.digits(4);
  if (!year) return false;
  civil.day = *day;
  civil.year = static_cast<int>(*year);
  return scan.at_end();
}

}  // namespace

Expected<SystemTimePoint, std::string> parse_http_date(std::string_view text) {
  TextScanner scan(text);
  CivilTime civil;
  bool read = false;
  if (scan.name(time_detail::kLongDayNames)) {
    read = read_rfc850_date(scan, civil);
  } else if (scan.name(time_detail::kShortDayNames)) {
    read = scan.peek() == ',' ? read_imf_fixdate(scan, civil) : read_asctime_date(scan, civil);
  }
  if (!read) {
    return time_detail::parse_failure(kForm, text, "expected IMF-fixdate, RFC 850 or asctime form");
  }
  return time_detail::finish_civil_time(kForm, text, civil);
}

}  // namespace zib::platform
