#include "kelmor/src/domain/client/retry_predicates.hpp"

#include "platform/http_retry/retry_timing.hpp"

namespace zib::kelmor::domain {
namespace {

// A failure while the answer was being read: the connection broke or was
// closed after the request went out, before the head (a reset, an empty
// reply) or during the body (Interrupted), or the body could not be read or
// decoded. The HTTP client marks these as failures of the transfer stage,
// and reports a body its sink refused as Other with the status of the
// answer that began.
bool is_response_read_failure(const platform::HttpError& error) {
  return error.kind == platform::HttpErrorKind::Interrupted || error.stage == platform::HttpFailureStage::Transfer ||
         (error.kind == platform::HttpErrorKind::Other && error.status.has_value());
}

}  // namespace

bool is_retry_safe(bool retry_safe_flag, std::string_view method) {
  return retry_safe_flag || platform::is_method_idempotent(method);
}

bool is_retryable_transport_error(const KelmorClientError& error, bool retry_safe) {
  if (const auto* http = error.http_error(); http && http->kind == platform::HttpErrorKind::Connect) return true;
  if (!retry_safe) return false;
  return is_retryable_client_error(error);
}

bool is_retryable_client_error(const KelmorClientError& error) {
  using Kind = KelmorClientError::Kind;
  switch (error.kind()) {
    case Kind::Http: {
      const platform::HttpError& http = *error.http_error();
      return http.kind == platform::HttpErrorKind::Timeout || http.kind == platform::HttpErrorKind::Connect ||
             is_response_read_failure(http);
    }
    case Kind::BodyIo: {
      using platform::IoErrorKind;
      IoErrorKind kind = error.io_error()->kind;
      return kind == IoErrorKind::ConnectionReset || kind == IoErrorKind::ConnectionAborted ||
             kind == IoErrorKind::BrokenPipe || kind == IoErrorKind::InvalidData || kind == IoErrorKind::TimedOut ||
             kind == IoErrorKind::UnexpectedEof;
    }
    case Kind::Json: return true;
    case Kind::Auth: return error.cli_error()->variant() == agent::CliErrorVariant::TransferFailed;
    default: return false;
  }
}

}  // namespace zib::kelmor::domain
