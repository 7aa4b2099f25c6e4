#pragma once

// The retry rules both storage clients share: which methods may be sent
// twice, which statuses are worth another attempt, and how long to wait
// before it (the backoff of an attempt, or the Retry-After an answer asks
// for). Each client applies them to its own request and header types.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/http/http_headers.hpp"

namespace zib::platform {

// The most a Retry-After header can make a retry wait.
inline constexpr std::chrono::seconds kMaxRetryAfter{600};

// OPTIONS, GET, PUT, DELETE and HEAD may be sent twice without harm.
bool is_method_idempotent(std::string_view method);

// 429 and 500-599; 408 only for a retry-safe request.
bool is_retryable_status(int status, bool retry_safe);

// 200 ms shifted left by min(attempt, 5): 200 ms up to 6400 ms, no jitter.
std::chrono::milliseconds retry_backoff_delay(std::uint32_t attempt);

// The wait a 429 or 5xx answer asks for with the Retry-After value
// `retry_after` (seconds with an optional "+", or an HTTP date; a date in
// the past waits nothing), at most 600 s; none for other statuses, a value
// with bytes other than tab and visible ASCII, or an unreadable one.
std::optional<std::chrono::milliseconds> retry_after_delay(int status, std::optional<std::string_view> retry_after,
                                                           std::chrono::system_clock::time_point now);

// The same for the Retry-After field of an answer's headers.
std::optional<std::chrono::milliseconds> retry_after_delay(int status, const HttpHeaders& headers,
                                                           std::chrono::system_clock::time_point now);

// The wait before the attempt after a retryable answer: its Retry-After
// delay when it asks for one, else the backoff of `attempt`.
std::chrono::milliseconds answer_retry_delay(int status, const HttpHeaders& headers, std::uint32_t attempt,
                                             std::chrono::system_clock::time_point now);

}  // namespace zib::platform
