#include "platform/http_retry/retry_timing.hpp"

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RetryTiming, MethodsStatusesAndBackoff) {
  for (const char* method : {"OPTIONS", "GET", "PUT", "DELETE", "HEAD"}) EXPECT_TRUE(is_method_idempotent(method));
  for (const char* method : {"POST", "PATCH", "get"}) EXPECT_FALSE(is_method_idempotent(method));
  EXPECT_TRUE(is_retryable_status(429, false));
  EXPECT_TRUE(is_retryable_status(500, false));
  EXPECT_TRUE(is_retryable_status(599, false));
  EXPECT_FALSE(is_retryable_status(408, false));
  EXPECT_TRUE(is_retryable_status(408, true));
  EXPECT_FALSE(is_retryable_status(404, true));
  const long expected[] = {200, 400, 800, 1600, 3200, 6400, 6400};
  for (std::uint32_t attempt = 0; attempt < 7; ++attempt) {
    EXPECT_EQ(retry_backoff_delay(attempt), milliseconds(expected[attempt])) << attempt;
  }
  EXPECT_EQ(retry_backoff_delay(1000), milliseconds(6400));
}

TEST(RetryTiming, RetryAfterValues) {
  const auto now = std::chrono::system_clock::time_point(seconds(1'700'000'000));
  struct Case {
    int status;
    std::optional<std::string_view> value;
    std::optional<milliseconds> wait;
  };
  const Case cases[] = {
      {429, "120", seconds(120)},
      {503, " +5\t", seconds(5)},
      {503, "1200", seconds(600)},
      {500, "0", milliseconds(0)},
      {408, "5", std::nullopt},
      {429, std::nullopt, std::nullopt},
      {429, "soon", std::nullopt},
      {429, "-1", std::nullopt},
      {429, "5\x01", std::nullopt},
      {503, "Tue, 14 Nov 2023 22:13:50 GMT", seconds(30)},
      {503, "Tue, 14 Nov 2023 22:12:00 GMT", milliseconds(0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(retry_after_delay(c.status, c.value, now), c.wait) << c.status << " " << c.value.value_or("<none>");
  }
}

TEST(RetryTiming, AnswerDelayPrefersRetryAfterOverBackoff) {
  const auto now = std::chrono::system_clock::time_point(seconds(1'700'000'000));
  struct Case {
    int status;
    HttpHeaders headers;
    std::uint32_t attempt;
    milliseconds wait;
  };
  const Case cases[] = {
      {503, {{"retry-after", "7"}}, 2, seconds(7)},
      {429, {{"Retry-After", "+20"}, {"Retry-After", "3"}}, 0, seconds(20)},
      {503, {}, 2, milliseconds(800)},
      {503, {{"Retry-After", "soon"}}, 0, milliseconds(200)},
      {408, {{"Retry-After", "7"}}, 1, milliseconds(400)},
      {503, {{"Retry-After", "99999"}}, 0, seconds(600)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answer_retry_delay(c.status, c.headers, c.attempt, now), c.wait) << c.status << " " << c.attempt;
  }
}

}  // namespace
}  // namespace zib::platform
