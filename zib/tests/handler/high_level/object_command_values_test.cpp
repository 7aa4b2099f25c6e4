// The --range and presign method rules of cat and presign.

#include <gtest/gtest.h>

#include "zib/src/handler/high_level/listing_commands.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(HighLevelRangeHeader, AcceptsBothFormsAndRefusesOpenOrReversedRanges) {
  struct Case {
    std::string input;
    std::string expected;  // header value, or the message of the refusal
  };
  const std::vector<Case> cases = {
      {"0-1023", "bytes=0-1023"},
      {"bytes=0-1023", "bytes=0-1023"},
      {"007-9", "bytes=7-9"},
      {"10-5", "invalid --range '10-5': start must be <= end"},
      {"Bytes=0-1", "invalid --range 'Bytes=0-1': range bounds must be decimal bytes"},
      {"0-", "invalid --range '0-': range bounds must be decimal bytes"},
      {"-500", "invalid --range '-500': range bounds must be decimal bytes"},
      {"500", "invalid --range '500': expected START-END or bytes=START-END"},
      {"99999999999999999999-1", "invalid --range '99999999999999999999-1': start is out of range"},
      {"1-99999999999999999999", "invalid --range '1-99999999999999999999': end is out of range"},
  };
  for (const auto& c : cases) {
    auto header = parse_range_header(c.input);
    const std::string got = header ? *header : *header.error().text();
    EXPECT_EQ(got, c.expected) << c.input;
  }
}

TEST(HighLevelPresignMethod, UpperCasesKnownMethodsAndNamesTheTypedOne) {
  EXPECT_EQ(*normalize_presign_method("get"), "GET");
  EXPECT_EQ(*normalize_presign_method("Put"), "PUT");
  auto refused = normalize_presign_method("patch");
  ASSERT_FALSE(refused);
  EXPECT_EQ(*refused.error().text(), "unsupported presign method 'patch': expected GET, PUT, HEAD, or DELETE");
}

TEST(HighLevelMtimeFilter, SignsChooseNewerOlderOrTheOneUnitWindow) {
  const std::int64_t now = 10'000'000'000;
  const std::int64_t day = 86'400'000;
  auto newer = parse_mtime_filter("-1d", now);
  ASSERT_TRUE(newer);
  EXPECT_TRUE(mtime_matches(*newer, now - day / 2));
  EXPECT_FALSE(mtime_matches(*newer, now - 2 * day));
  auto older = parse_mtime_filter("+2Days", now);
  ASSERT_TRUE(older);
  EXPECT_TRUE(mtime_matches(*older, now - 3 * day));
  EXPECT_FALSE(mtime_matches(*older, now - day));
  auto window = parse_mtime_filter("7d", now);
  ASSERT_TRUE(window);
  EXPECT_TRUE(mtime_matches(*window, now - 7 * day - day / 2));
  EXPECT_FALSE(mtime_matches(*window, now - 6 * day));
  EXPECT_FALSE(mtime_matches(*window, now - 9 * day));
  for (const std::string bad : {"", "d", "1w", "+-1d", "99999999999999999d"}) {
    auto refused = parse_mtime_filter(bad, now);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(*refused.error().text(), "invalid --mtime filter '" + bad +
                                           "': expected [+|-]<number>[s|m|h|d] or <number>[s|m|h|d]");
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
