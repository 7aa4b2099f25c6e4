#pragma once

// Calendar arithmetic shared by the formatters and parsers: proleptic
// Gregorian dates in UTC, without the C library's time zone functions.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/time/unix_time.hpp"

namespace zib::platform::time_detail {

// A broken-down UTC time as read from text; fields unchecked.
struct CivilTime {
  int year = 1970;
  unsigned month = 1;
  unsigned day = 1;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;          // 60 stands for a leap second
  std::int64_t nanosecond = 0;  // 0 to 999,999,999
  int offset_seconds = 0;       // local time minus UTC
};

// Why a CivilTime is no real time, or nullptr when it is one. Months have
// their true lengths (February 29 only in leap years); hours go to 23,
// minutes to 59, seconds to 60.
const char* civil_time_fault(const CivilTime& civil);

// The time point of a checked CivilTime (a leap second counts as the next
// second); nullopt when a time point cannot hold it.
std::optional<SystemTimePoint> time_point_from_civil(const CivilTime& civil);

// The UTC calendar fields of a time point (offset 0).
CivilTime civil_from_time_point(SystemTimePoint time);

// 0 for Sunday to 6 for Saturday.
unsigned weekday_index(SystemTimePoint time);

}  // namespace zib::platform::time_detail
