#include "platform/time/unix_time.hpp"

#include <gtest/gtest.h>

#include "time_test_support.hpp"

namespace zib::platform {
namespace {

using testing_support::at;

TEST(UnixTime, NowIsTheWallClockInMilliseconds) {
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::int64_t now = unix_millis_now();
  EXPECT_GE(now, before);
  EXPECT_LT(now - before, 5000);
  EXPECT_GT(now, 1'700'000'000'000);  // after November 2023
}

TEST(UnixTime, ConvertsToWholeSecondsRoundingDown) {
  for (const std::int64_t seconds : {std::int64_t{0}, std::int64_t{1797454800}, std::int64_t{-14182940}}) {
    EXPECT_EQ(to_unix_seconds(at(seconds)), seconds);
  }
  EXPECT_EQ(to_unix_seconds(at(10, 999'999'999)), 10);
  EXPECT_EQ(to_unix_seconds(at(0, -1)), -1);
}

}  // namespace
}  // namespace zib::platform
