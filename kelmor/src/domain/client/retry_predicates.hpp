#pragma once

// Whether a drive request may be repeated and whether a failed attempt is
// worth repeating; the statuses, methods and waits are the platform's
// (http_retry/retry_timing).

#include <string_view>

#include "kelmor/src/domain/http/client_error.hpp"

namespace zib::kelmor::domain {

bool is_retry_safe(bool retry_safe_flag, std::string_view method);

// An attempt that got no answer: a failed connection is always retryable;
// otherwise only a retry-safe request, by is_retryable_client_error.
bool is_retryable_transport_error(const KelmorClientError& error, bool retry_safe);
bool is_retryable_client_error(const KelmorClientError& error);

}  // namespace zib::kelmor::domain
