#pragma once

// What a failed object-storage request means for a retry. Shared by every
// retry loop of the object-storage side; which statuses and methods may be
// retried and how long to wait are the platform's (http_retry/retry_timing).

#include "agent/error.hpp"
#include "platform/http/http_error.hpp"

namespace zib::infra {

// A connection that was never made, whatever the method; for a retry-safe
// request also a timeout or a failure while a request or answer was moving.
bool is_retryable_transport_error(const platform::HttpError& error, bool retry_safe);

// is_retryable_transport_error of an HTTP CliError; false for other variants.
bool is_retryable_http_error(const agent::CliError& error, bool retry_safe);

// For failures after an answer arrived: an HTTP error that is a timeout,
// connect, body or decode failure, or a transfer-failed error.
bool is_retryable_cli_error(const agent::CliError& error);

}  // namespace zib::infra
