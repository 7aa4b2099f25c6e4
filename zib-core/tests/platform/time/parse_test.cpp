#include "platform/time/parse.hpp"

#include <gtest/gtest.h>

#include "platform/time/format.hpp"
#include "time_test_support.hpp"

namespace zib::platform {
namespace {

using testing_support::at;
using testing_support::kSample;

struct Accepted {
  const char* text;
  SystemTimePoint expected;
};

struct Refused {
  const char* text;
  const char* reason;
};

void expect_accepted(Expected<SystemTimePoint, std::string> (*parse)(std::string_view),
                     std::initializer_list<Accepted> cases) {
  for (const auto& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.expected) << c.text << " gave " << format_rfc3339_millis(*parsed);
  }
}

void expect_refused(Expected<SystemTimePoint, std::string> (*parse)(std::string_view),
                    std::initializer_list<Refused> cases) {
  for (const auto& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_FALSE(parsed) << c.text << " gave " << format_rfc3339_millis(*parsed);
    // The message quotes the input and names the fault.
    EXPECT_NE(parsed.error().find("\"" + std::string(c.text) + "\""), std::string::npos) << parsed.error();
    EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
  }
}

TEST(ParseRfc3339, AcceptsUtcOffsetsAndFractions) {
  expect_accepted(parse_rfc3339, {
      {"2026-12-16T21:00:00Z", at(kSample)},
      {"2026-12-16t21:00:00z", at(kSample)},
      {"2026-12-16 21:00:00Z", at(kSample)},
      {"2026-12-17T05:00:00+08:00", at(kSample)},
      {"2026-12-16T15:30:00-05:30", at(kSample)},
      {"2026-12-16T21:00:00+00:00", at(kSample)},
      {"2026-12-16T21:00:00-00:00", at(kSample)},
      {"2026-12-16T21:00:00.123Z", at(kSample, 123'000'000)},
      {"2026-12-16T21:00:00.5Z", at(kSample, 500'000'000)},
      {"2026-12-16T21:00:00.000000001Z", at(kSample, 1)},
      {"2026-12-16T21:00:00.1234567891234Z", at(kSample, 123'456'789)},  // past nanoseconds dropped
      {"2026-12-17T05:00:00.25+08:00", at(kSample, 250'000'000)},
      {"2026-12-17T00:30:00+23:59", at(kSample - 23 * 3600 - 59 * 60 + 3 * 3600 + 30 * 60)},
  });
}

TEST(ParseRfc3339, HandlesCalendarEdges) {
  expect_accepted(parse_rfc3339, {
      {"2024-02-29T12:00:00Z", at(1709208000)},  // leap year
      {"2000-02-29T00:00:00Z", at(951782400)},   // divisible by 400
      {"1970-01-01T00:00:00Z", at(0)},
      {"1969-12-31T23:59:59.5Z", at(-1, 500'000'000)},
      {"1969-07-20T20:17:40Z", at(-14182940)},
      {"1900-01-01T00:00:00Z", at(-2208988800)},
      {"1970-01-01T05:30:00+05:30", at(0)},
      {"1969-12-31T19:00:00-05:00", at(0)},
      {"2026-12-31T23:59:60Z", at(1798761600)},  // a leap second is the next second
      {"2262-04-11T23:47:16Z", at(9223372036)},
      {"1677-09-21T00:12:44Z", at(-9223372036)},
  });
}

TEST(ParseRfc3339, RefusesMalformedAndImpossibleTimes) {
  expect_refused(parse_rfc3339, {
      {"", "four-digit year"},
      {"2026-02-30T00:00:00Z", "day out of range"},
      {"2025-02-29T00:00:00Z", "day out of range"},
      {"1900-02-29T00:00:00Z", "day out of range"},
      {"2026-04-31T00:00:00Z", "day out of range"},
      {"2026-12-00T00:00:00Z", "day out of range"},
      {"2026-13-01T00:00:00Z", "month out of range"},
      {"2026-00-01T00:00:00Z", "month out of range"},
      {"2026-12-16T24:00:00Z", "hour out of range"},
      {"2026-12-16T21:60:00Z", "minute out of range"},
      {"2026-12-16T21:00:61Z", "second out of range"},
      {"2026-12-16T21:00:00+24:00", "offset out of range"},
      {"2026-12-16T21:00:00+08:60", "offset out of range"},
      {"2026-12-16T21:00:00", "expected an offset"},
      {"2026-12-16T21:00:00+0800", "+hh:mm"},
      {"2026-12-16T21:00:00+8:00", "+hh:mm"},
      {"2026-12-16T21:00:00.Z", "digits after"},
      {"2026-12-16T21:00Z", "hh:mm:ss"},
      {"2026-12-16", "\"T\""},
      {"2026-12-16_21:00:00Z", "\"T\""},
      {"26-12-16T21:00:00Z", "four-digit year"},
      {"2026-1-16T21:00:00Z", "YYYY-MM-DD"},
      {"2026/12/16T21:00:00Z", "YYYY-MM-DD"},
      {" 2026-12-16T21:00:00Z", "four-digit year"},
      {"2026-12-16T21:00:00Z ", "unexpected text after"},
      {"2026-12-16T21:00:00ZZ", "unexpected text after"},
      {"9999-12-31T23:59:59Z", "outside the supported range"},
      {"0001-01-01T00:00:00Z", "outside the supported range"},
      {"2262-04-11T23:47:17Z", "outside the supported range"},
  });
}

TEST(ParseRfc3339, RoundTripsTheFormatters) {
  for (const auto& time : {at(kSample, 123'000'000), at(-14182940, 7'000'000), at(0), at(1709208000)}) {
    EXPECT_EQ(parse_rfc3339(format_rfc3339_millis(time)).value(), time);
    EXPECT_EQ(parse_rfc3339(format_rfc3339(time)).value(), std::chrono::floor<std::chrono::seconds>(time));
  }
}

TEST(ParseHttpDate, AcceptsAllThreeForms) {
  const SystemTimePoint example = at(784111777);  // Sun, 06 Nov 1994 08:49:37 GMT
  expect_accepted(parse_http_date, {
      {"Sun, 06 Nov 1994 08:49:37 GMT", example},
      {"Sunday, 06-Nov-94 08:49:37 GMT", example},
      {"Sun Nov  6 08:49:37 1994", example},
      {"Sun Nov 06 08:49:37 1994", example},
      {"Wed, 16 Dec 2026 21:00:00 GMT", at(kSample)},
      {"Wednesday, 16-Dec-26 21:00:00 GMT", at(kSample)},
      {"Wed Dec 16 21:00:00 2026", at(kSample)},
      {"Thu, 29 Feb 2024 12:00:00 GMT", at(1709208000)},
      {"Thu, 01 Jan 1970 00:00:00 GMT", at(0)},
      {"Sun, 20 Jul 1969 20:17:40 GMT", at(-14182940)},
  });
}

TEST(ParseHttpDate, RefusesOtherText) {
  expect_refused(parse_http_date, {
      {"", "IMF-fixdate"},
      {"Sun, 6 Nov 1994 08:49:37 GMT", "IMF-fixdate"},
      {"Sun, 06 Nov 1994 08:49:37 UTC", "IMF-fixdate"},
      {"Sun, 06 Nov 1994 08:49:37 +0000", "IMF-fixdate"},
      {"sun, 06 nov 1994 08:49:37 gmt", "IMF-fixdate"},
      {"Sun, 06 Nov 1994 08:49:37 GMT extra", "IMF-fixdate"},
      {"Sun, 06 Nov 1994 08:49 GMT", "IMF-fixdate"},
      {"Sun 06 Nov 1994 08:49:37 GMT", "IMF-fixdate"},
      {"Sunday, 06-Nov-1994 08:49:37 GMT", "IMF-fixdate"},
      {"Sun Nov 6 08:49:37 1994", "IMF-fixdate"},
      {"2026-12-16T21:00:00Z", "IMF-fixdate"},
      {"120", "IMF-fixdate"},
      {"Fri, 30 Feb 2026 00:00:00 GMT", "day out of range"},
      {"Wed, 16 Dec 2026 24:00:00 GMT", "hour out of range"},
      {"Fri, 31 Dec 9999 23:59:59 GMT", "outside the supported range"},
  });
}

TEST(ParseHttpDate, RoundTripsTheFormatter) {
  for (const auto& time : {at(kSample), at(-2208988800), at(1709208000)}) {
    EXPECT_EQ(parse_http_date(format_http_date(time)).value(), time);
  }
}

TEST(ParseHttpDate, PutsTwoDigitYearsWithinFiftyYearsAhead) {
  const int this_year = std::stoi(format_compact_date(std::chrono::system_clock::now()).substr(0, 4));
  auto year_of = [](std::string_view text) {
    return std::stoi(format_compact_date(parse_http_date(text).value()).substr(0, 4));
  };
  const auto two_digits = [](int year) {
    const int yy = year % 100;
    return std::string(1, static_cast<char>('0' + yy / 10)) + static_cast<char>('0' + yy % 10);
  };
  // The weekday is not checked against the date.
  const std::string current = "Monday, 01-Jan-" + two_digits(this_year) + " 00:00:00 GMT";
  const std::string in_fifty = "Monday, 01-Jan-" + two_digits(this_year + 50) + " 00:00:00 GMT";
  const std::string in_fifty_one = "Monday, 01-Jan-" + two_digits(this_year + 51) + " 00:00:00 GMT";
  EXPECT_EQ(year_of(current), this_year);
  EXPECT_EQ(year_of(in_fifty), this_year + 50);
  EXPECT_EQ(year_of(in_fifty_one), this_year + 51 - 100);
}

TEST(ParseCompactUtc, ReadsTheCompactForm) {
  expect_accepted(parse_compact_utc, {
      {"20261216T210000Z", at(kSample)},
      {"20240229T120000Z", at(1709208000)},
      {"19691231T235959Z", at(-1)},
  });
  expect_refused(parse_compact_utc, {
      {"", "YYYYMMDDThhmmssZ"},
      {"20261216T210000", "YYYYMMDDThhmmssZ"},
      {"20261216t210000Z", "YYYYMMDDThhmmssZ"},
      {"2026-12-16T21:00:00Z", "YYYYMMDDThhmmssZ"},
      {"20261216T210000Z0", "YYYYMMDDThhmmssZ"},
      {"20260230T000000Z", "day out of range"},
      {"20261301T000000Z", "month out of range"},
      {"20261216T240000Z", "hour out of range"},
  });
  const SystemTimePoint time = at(kSample);
  EXPECT_EQ(parse_compact_utc(format_compact_utc(time)).value(), time);
}

}  // namespace
}  // namespace zib::platform
