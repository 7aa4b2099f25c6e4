/*
 * Decides whether a request may be retried and how long to wait first. answer_retry_delay joins
 * the timing rules: it takes the wait named by Retry-After if that can be read, and otherwise the
 * exponential backoff. The functions keep no state, and the caller passes in the current time
 * against which dates are measured.
 */
#include "platform/http_retry/retry_timing.hpp"

#include <algorithm>
#include <charconv>

#include "platform/time/parse.hpp"

namespace zib::platform {
namespace {

bool visible_or_tab(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == '\t' || (c >= 32 && c <= 126); });
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> parse_seconds(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // One plus sign was dropped at most, so "+5" gives 5 while "+" and "++5" fail here.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond 64 bits counts as unreadable, not as a very long wait.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool is_method_idempotent(std::string_view method) {
  return method == "OPTIONS" || method == "GET" || method == "PUT" || method == "DELETE" || method == "HEAD";
}

bool is_retryable_status(int status, bool retry_safe) {
  if (status == 429 || (status >= 500 && status <= 599)) return true;
  // 408 leaves open whether the server acted on the request, so the caller must vouch that a
  // repeat does no harm.
  return status == 408 && retry_safe;
}

std::chrono::milliseconds retry_backoff_delay(std::uint32_t attempt) {
  // Attempt 3 waits 200 * 8 = 1600 ms. Capping the exponent also keeps the shift below the width
  // of the integer, past which it would be undefined.
  return std::chrono::milliseconds(200) * (1u << std::min<std::uint32_t>(attempt, 5));
}

std::optional<std::chrono::milliseconds> retry_after_delay(int status, std::optional<std::string_view> retry_after,
                                                           std::chrono::system_clock::time_point now) {
  if (status != 429 && !(status >= 500 && status <= 599)) return std::nullopt;
  if (!retry_after || !visible_or_tab(*retry_after)) return std::nullopt;
  const std::string_view value = trim_blanks(*retry_after);
  std::chrono::milliseconds delay{0};
  if (const auto seconds = parse_seconds(value)) {
    // Compared before the conversion to milliseconds, which multiplies by 1000 and could overflow
    // for a huge count.
    if (*seconds >= static_cast<std::uint64_t>(kMaxRetryAfter.count())) return kMaxRetryAfter;
    delay = std::chrono::seconds(*seconds);
  } else if (const auto date = parse_http_date(value)) {
    // A date that is not in the future leaves the delay at zero, which still counts as an answer:
    // the retry goes out at once.
    if (*date > now) delay = std::chrono::duration_cast<std::chrono::milliseconds>(*date - now);
  } else {
    return std::nullopt;
  }
  // Matters for dates, since a count of seconds that gets this far is already below the cap.
  return std::min<std::chrono::milliseconds>(delay, kMaxRetryAfter);
}

std::optional<std::chrono::milliseconds> retry_after_delay(int status, const HttpHeaders& headers,
                                                           std::chrono::system_clock::time_point now) {
  const auto value = headers.get("Retry-After");
  // The view borrows from `value`, which has to stay alive until the call returns.
  return retry_after_delay(status, value ? std::optional<std::string_view>(*value) : std::nullopt, now);
}

std::chrono::milliseconds answer_retry_delay(int status, const HttpHeaders& headers, std::uint32_t attempt,
                                             std::chrono::system_clock::time_point now) {
  const auto asked = retry_after_delay(status, headers, now);
  // Tests for presence, not for a positive wait: "Retry-After: 0" means no wait instead of the
  // backoff.
  return asked ? *asked : retry_backoff_delay(attempt);
}

}  // namespace zib::platform
