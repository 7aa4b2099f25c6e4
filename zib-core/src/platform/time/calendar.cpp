#include "platform/time/calendar.hpp"

namespace zib::platform::time_detail {
namespace {

using namespace std::chrono;

// The time point `seconds` plus `nanoseconds` after the epoch, or nullopt
// outside the range of a time point.
std::optional<SystemTimePoint> time_point_from_unix(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace

const char* civil_time_fault(const CivilTime& civil) {
  if (civil.month < 1 || civil.month > 12) return "month out of range";
  const year_month_day date{year{civil.year}, month{civil.month}, day{civil.day}};
  if (!date.ok()) return "day out of range for the month";
  if (civil.hour > 23) return "hour out of range";
  if (civil.minute > 59) return "minute out of range";
  if (civil.second > 60) return "second out of range";
  if (civil.nanosecond < 0 || civil.nanosecond > 999'999'999) return "fraction out of range";
  return nullptr;
}

std::optional<SystemTimePoint> time_point_from_civil(const CivilTime& civil) {
  const sys_days date{year_month_day{year{civil.year}, month{civil.month}, day{civil.day}}};
  const std::int64_t seconds = static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 +
                               civil.hour * 3600 + civil.minute * 60 + civil.second - civil.offset_seconds;
  return time_point_from_unix(seconds, civil.nanosecond);
}

namespace {

std::optional<SystemTimePoint> time_point_from_unix(std::int64_t seconds, std::int64_t nanoseconds) {
  using Ticks = SystemTimePoint::duration;
  // Ticks per second of the clock (nanoseconds with libstdc++).
  constexpr std::int64_t kTicksPerSecond = Ticks::period::den / Ticks::period::num;
  static_assert(Ticks::period::num == 1);
  std::int64_t ticks = 0;
  if (__builtin_mul_overflow(seconds, kTicksPerSecond, &ticks)) return std::nullopt;
  const std::int64_t fraction_ticks = nanoseconds * kTicksPerSecond / 1'000'000'000;
  if (__builtin_add_overflow(ticks, fraction_ticks, &ticks)) return std::nullopt;
  return SystemTimePoint{Ticks{ticks}};
}

}  // namespace

CivilTime civil_from_time_point(SystemTimePoint time) {
  const auto whole_seconds = floor<seconds>(time);
  const auto date = floor<days>(whole_seconds);
  const year_month_day ymd{date};
  const hh_mm_ss clock{whole_seconds - date};
  CivilTime civil;
  civil.year = static_cast<int>(ymd.year());
  civil.month = static_cast<unsigned>(ymd.month());
  civil.day = static_cast<unsigned>(ymd.day());
  civil.hour = static_cast<unsigned>(clock.hours().count());
  civil.minute = static_cast<unsigned>(clock.minutes().count());
  civil.second = static_cast<unsigned>(clock.seconds().count());
  civil.nanosecond = duration_cast<nanoseconds>(time - whole_seconds).count();
  return civil;
}

unsigned weekday_index(SystemTimePoint time) { return weekday{floor<days>(time)}.c_encoding(); }

}  // namespace zib::platform::time_detail
