#pragma once

// What a failed object-storage request means for a retry, and how long to
// wait first. Shared by every retry loop of the object-storage side.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "agent/error.hpp"
#include "platform/http/http_error.hpp"
#include "platform/http/http_headers.hpp"
#include "platform/http/retry_timing.hpp"
#include "platform/time/unix_time.hpp"

namespace zib::infra {

// The most a Retry-After header can make a retry wait.
using platform::kMaxRetryAfter;

// OPTIONS, GET, PUT, DELETE and HEAD may be sent twice without harm.
bool is_method_idempotent(std::string_view method);

// 429 and 500-599; 408 only for a retry-safe request.
bool is_retryable_status(int status, bool retry_safe);

// A connection that was never made, whatever the method; for a retry-safe
// request also a timeout or a failure while a request or answer was moving.
bool is_retryable_transport_error(const platform::HttpError& error, bool retry_safe);

// is_retryable_transport_error of an HTTP CliError; false for other variants.
bool is_retryable_http_error(const agent::CliError& error, bool retry_safe);

// For failures after an answer arrived: an HTTP error that is a timeout,
// connect, body or decode failure, or a transfer-failed error.
bool is_retryable_cli_error(const agent::CliError& error);

// 200 ms shifted left by min(attempt, 5): 200 ms up to 6400 ms.
std::chrono::milliseconds retry_backoff_delay(std::uint32_t attempt);

// The wait a 429 or 5xx answer asks for in Retry-After (seconds or an HTTP
// date), capped at 600 s; none for other statuses or unusable values.
std::optional<std::chrono::milliseconds> retry_after_delay(int status, const platform::HttpHeaders& headers,
                                                           platform::SystemTimePoint now);

}  // namespace zib::infra
