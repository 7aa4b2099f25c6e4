#include "infra/client_core/retry_policy.hpp"

#include "platform/http_retry/retry_timing.hpp"

namespace zib::infra {

namespace {

using platform::HttpErrorKind;
using platform::HttpFailureStage;

// No connection was made. A refused certificate is not one to try again: the
// next attempt meets the same certificate.
bool is_connect_failure(const platform::HttpError& error) {
  if (error.kind == HttpErrorKind::Certificate) return false;
  return error.kind == HttpErrorKind::Connect || error.stage == HttpFailureStage::Connecting;
}

bool is_timeout(const platform::HttpError& error) { return error.kind == HttpErrorKind::Timeout; }

// Connected, then sending the request or receiving the answer broke.
bool is_transfer_failure(const platform::HttpError& error) {
  return error.kind == HttpErrorKind::Interrupted || error.stage == HttpFailureStage::Transfer;
}

}  // namespace

bool is_retryable_transport_error(const platform::HttpError& error, bool retry_safe) {
  if (is_connect_failure(error)) return true;
  if (!retry_safe) return false;
  return is_timeout(error) || is_transfer_failure(error);
}

bool is_retryable_http_error(const agent::CliError& error, bool retry_safe) {
  const platform::HttpError* http = error.http_error();
  return http != nullptr && is_retryable_transport_error(*http, retry_safe);
}

bool is_retryable_cli_error(const agent::CliError& error) {
  if (error.variant() == agent::CliErrorVariant::TransferFailed) return true;
  const platform::HttpError* http = error.http_error();
  return http != nullptr && (is_connect_failure(*http) || is_timeout(*http) || is_transfer_failure(*http));
}

}  // namespace zib::infra
