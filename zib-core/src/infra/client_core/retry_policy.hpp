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
#include "platform/http_retry/retry_timing.hpp"
#include "platform/time/unix_time.hpp"

namespace zib::infra {

// The shared rules: OPTIONS, GET, PUT, DELETE and HEAD may be sent twice;
// 429 and 500-599 are retried, 408 only for a retry-safe request; the wait
// is the Retry-After an answer asks for (at most 600 s) or the backoff.
using platform::is_method_idempotent;
using platform::is_retryable_status;
using platform::kMaxRetryAfter;
using platform::retry_after_delay;
using platform::retry_backoff_delay;

// A connection that was never made, whatever the method; for a retry-safe
// request also a timeout or a failure while a request or answer was moving.
bool is_retryable_transport_error(const platform::HttpError& error, bool retry_safe);

// is_retryable_transport_error of an HTTP CliError; false for other variants.
bool is_retryable_http_error(const agent::CliError& error, bool retry_safe);

// For failures after an answer arrived: an HTTP error that is a timeout,
// connect, body or decode failure, or a transfer-failed error.
bool is_retryable_cli_error(const agent::CliError& error);

}  // namespace zib::infra
