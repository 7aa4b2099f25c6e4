#include "platform/time/format.hpp"

#include <cstdio>

#include "platform/time/calendar.hpp"
#include "platform/time/names.hpp"

namespace zib::platform {
namespace {

using time_detail::civil_from_time_point;
using time_detail::CivilTime;

template <typename... Args>
std::string print(const char* format, Args... args) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace

std::string format_compact_utc(SystemTimePoint time) {
  const CivilTime c = civil_from_time_point(time);
  return print("%04d%02u%02uT%02u%02u%02uZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string format_compact_date(SystemTimePoint time) {
  const CivilTime c = civil_from_time_point(time);
  return print("%04d%02u%02u", c.year, c.month, c.day);
}

std::string format_rfc3339(SystemTimePoint time) {
  const CivilTime c = civil_from_time_point(time);
  return print("%04d-%02u-%02uT%02u:%02u:%02uZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string format_rfc3339_millis(SystemTimePoint time) {
  const CivilTime c = civil_from_time_point(time);
  const auto millis = static_cast<unsigned>(c.nanosecond / 1'000'000);
  return print("%04d-%02u-%02uT%02u:%02u:%02u.%03uZ", c.year, c.month, c.day, c.hour, c.minute, c.second, millis);
}

std::string format_http_date(SystemTimePoint time) {
  const CivilTime c = civil_from_time_point(time);
  const std::string_view day_name = time_detail::kShortDayNames[time_detail::weekday_index(time)];
  const std::string_view month_name = time_detail::kShortMonthNames[c.month - 1];
  return print("%.3s, %02u %.3s %04d %02u:%02u:%02u GMT", day_name.data(), c.day, month_name.data(), c.year, c.hour,
               c.minute, c.second);
}

}  // namespace zib::platform
