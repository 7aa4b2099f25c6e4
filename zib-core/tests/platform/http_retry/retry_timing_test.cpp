#include "platform/http_retry/retry_timing.hpp"

#include <gtest/gtest.h>

#include "platform/time/format.hpp"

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

TEST(RetryTiming, StatusesAndMethodsAtTheEdges) {
  for (int status : {429, 500, 503, 599}) EXPECT_TRUE(is_retryable_status(status, false)) << status;
  EXPECT_TRUE(is_retryable_status(408, true));
  EXPECT_FALSE(is_retryable_status(408, false));
  for (int status : {400, 404, 409, 600, 200}) EXPECT_FALSE(is_retryable_status(status, true)) << status;
  EXPECT_TRUE(is_method_idempotent("PUT"));
  EXPECT_FALSE(is_method_idempotent("POST"));
  EXPECT_FALSE(is_method_idempotent("PROPFIND"));
}

TEST(RetryTiming, BackoffSteps) {
  EXPECT_EQ(retry_backoff_delay(0), milliseconds(200));
  EXPECT_EQ(retry_backoff_delay(4), milliseconds(3200));
  EXPECT_EQ(retry_backoff_delay(5), milliseconds(6400));
  EXPECT_EQ(retry_backoff_delay(9), milliseconds(6400));
}

TEST(RetryTiming, RetryAfterOfAnAnswer) {
  const auto now = std::chrono::system_clock::now();
  const auto delay = [&](int status, std::optional<std::string> value) {
    HttpHeaders headers;
    if (value) headers.add("Retry-After", *value);
    return retry_after_delay(status, headers, now);
  };
  EXPECT_EQ(delay(503, "120"), seconds(120));
  EXPECT_EQ(delay(429, "+7"), seconds(7));
  EXPECT_EQ(delay(503, "  30  "), seconds(30));
  EXPECT_EQ(delay(503, "86400"), seconds(600));
  EXPECT_EQ(delay(503, "700"), seconds(600));
  EXPECT_EQ(delay(503, "0"), seconds(0));
  EXPECT_EQ(delay(503, "99999999999999999999999"), std::nullopt);
  for (const char* bad : {"-7", "abc", "", "+", "1.5"}) EXPECT_EQ(delay(503, bad), std::nullopt) << bad;
  EXPECT_EQ(delay(503, "\x80"), std::nullopt);
  EXPECT_EQ(delay(503, std::nullopt), std::nullopt);
  EXPECT_EQ(delay(404, "5"), std::nullopt);
  EXPECT_EQ(delay(408, "5"), std::nullopt);
  const auto ahead = delay(503, format_http_date(now + seconds(61)));
  ASSERT_TRUE(ahead);
  EXPECT_GE(*ahead, seconds(59));
  EXPECT_LE(*ahead, seconds(61));
  EXPECT_EQ(delay(503, format_http_date(now - seconds(60))), seconds(0));
}

}  // namespace
}  // namespace zib::platform
