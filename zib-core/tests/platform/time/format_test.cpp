#include "platform/time/format.hpp"

#include <gtest/gtest.h>

#include "time_test_support.hpp"

namespace zib::platform {
namespace {

using testing_support::at;
using testing_support::kSample;

TEST(TimeFormat, WritesEachForm) {
  const SystemTimePoint time = at(kSample, 123'456'789);
  EXPECT_EQ(format_compact_utc(time), "20261216T210000Z");
  EXPECT_EQ(format_compact_date(time), "20261216");
  EXPECT_EQ(format_rfc3339(time), "2026-12-16T21:00:00Z");
  EXPECT_EQ(format_rfc3339_millis(time), "2026-12-16T21:00:00.123Z");
  EXPECT_EQ(format_http_date(time), "Wed, 16 Dec 2026 21:00:00 GMT");
}

TEST(TimeFormat, PadsFieldsAndNamesEveryWeekday) {
  struct Case {
    std::int64_t seconds;
    const char* rfc3339;
    const char* http;
  };
  const Case cases[] = {
      {0, "1970-01-01T00:00:00Z", "Thu, 01 Jan 1970 00:00:00 GMT"},
      {784111777, "1994-11-06T08:49:37Z", "Sun, 06 Nov 1994 08:49:37 GMT"},
      {1709208000, "2024-02-29T12:00:00Z", "Thu, 29 Feb 2024 12:00:00 GMT"},
      {1709208000 + 4 * 86400, "2024-03-04T12:00:00Z", "Mon, 04 Mar 2024 12:00:00 GMT"},
      {1709208000 + 5 * 86400, "2024-03-05T12:00:00Z", "Tue, 05 Mar 2024 12:00:00 GMT"},
      {1709208000 + 1 * 86400, "2024-03-01T12:00:00Z", "Fri, 01 Mar 2024 12:00:00 GMT"},
      {1709208000 + 2 * 86400, "2024-03-02T12:00:00Z", "Sat, 02 Mar 2024 12:00:00 GMT"},
      {1709208000 - 1 * 86400, "2024-02-28T12:00:00Z", "Wed, 28 Feb 2024 12:00:00 GMT"},
      {-14182940, "1969-07-20T20:17:40Z", "Sun, 20 Jul 1969 20:17:40 GMT"},
      {-2208988800, "1900-01-01T00:00:00Z", "Mon, 01 Jan 1900 00:00:00 GMT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_rfc3339(at(c.seconds)), c.rfc3339);
    EXPECT_EQ(format_http_date(at(c.seconds)), c.http);
  }
}

TEST(TimeFormat, RoundsDownAlsoBeforeTheEpoch) {
  EXPECT_EQ(format_rfc3339_millis(at(0, 999'999'999)), "1970-01-01T00:00:00.999Z");
  EXPECT_EQ(format_rfc3339_millis(at(kSample, 1'000'000)), "2026-12-16T21:00:00.001Z");
  EXPECT_EQ(format_rfc3339_millis(at(kSample)), "2026-12-16T21:00:00.000Z");
  // Half a second before the epoch is still in 1969's last second.
  EXPECT_EQ(format_rfc3339(at(0, -500'000'000)), "1969-12-31T23:59:59Z");
  EXPECT_EQ(format_rfc3339_millis(at(0, -500'000'000)), "1969-12-31T23:59:59.500Z");
  EXPECT_EQ(format_compact_date(at(0, -1)), "19691231");
  EXPECT_EQ(format_compact_utc(at(0, -1)), "19691231T235959Z");
}

}  // namespace
}  // namespace zib::platform
