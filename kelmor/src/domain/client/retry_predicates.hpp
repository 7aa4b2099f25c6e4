#pragma once

// Whether a drive request may be repeated, whether a failed attempt is worth
// repeating, and how long to wait before the next one.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/http/header_map.hpp"

namespace zib::kelmor::domain {

// OPTIONS, GET, PUT, DELETE and HEAD.
bool is_method_idempotent(std::string_view method);
bool is_retry_safe(bool retry_safe_flag, std::string_view method);

// An attempt that got no answer: a failed connection is always retryable;
// otherwise only a retry-safe request, by is_retryable_client_error.
bool is_retryable_transport_error(const KelmorClientError& error, bool retry_safe);
bool is_retryable_client_error(const KelmorClientError& error);

// 429 and 5xx always; 408 only when the request may be repeated.
bool is_retryable_status(std::uint16_t status, bool retry_safe);

// The Retry-After of a 429 or 5xx answer (seconds or an HTTP date), at most
// 600 seconds.
std::optional<std::chrono::milliseconds> retry_after_delay(std::uint16_t status, const HeaderMap& headers,
                                                           std::chrono::system_clock::time_point now);

// 200 ms doubled per attempt, at most 6.4 s.
std::chrono::milliseconds retry_backoff_delay(std::uint32_t attempt);

}  // namespace zib::kelmor::domain
