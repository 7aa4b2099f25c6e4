#pragma once

// Whether a drive request may be repeated, whether a failed attempt is worth
// repeating, and how long to wait before the next one.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/http/header_map.hpp"
#include "platform/http_retry/retry_timing.hpp"

namespace zib::kelmor::domain {

// The shared rules: OPTIONS, GET, PUT, DELETE and HEAD are idempotent; 429
// and 5xx are retried always, 408 only when the request may be repeated;
// Retry-After (at most 600 s) and the 200 ms to 6.4 s backoff set the wait.
using platform::is_method_idempotent;
using platform::is_retryable_status;
using platform::retry_after_delay;
using platform::retry_backoff_delay;

bool is_retry_safe(bool retry_safe_flag, std::string_view method);

// An attempt that got no answer: a failed connection is always retryable;
// otherwise only a retry-safe request, by is_retryable_client_error.
bool is_retryable_transport_error(const KelmorClientError& error, bool retry_safe);
bool is_retryable_client_error(const KelmorClientError& error);

}  // namespace zib::kelmor::domain
