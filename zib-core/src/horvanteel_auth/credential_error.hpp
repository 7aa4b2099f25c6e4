#pragma once

// The errors of the sign-in package. Every failure reaches the caller as one
// CredentialError: a stable code that callers switch on, a message, and
// optionally the cause. Failed HTTP exchanges are first captured as an
// HttpFailure, which decides retries and recognises rejected refresh tokens.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/http_error.hpp"
#include "platform/io/io_error.hpp"

namespace horvanteel::auth {

struct ErrorSource;

struct HttpFailure {
  std::uint16_t status = 0;  // 0 when no answer (or no status) is known
  std::optional<std::string> error_code;
  std::string message;
  std::string request_id;
  std::optional<zib::platform::HttpError> transport;

  // "HTTP request failed with status 400: invalid_grant: text (requestId: r)"
  std::string display() const;
};

// A JSON or date-time reader's complaint, kept as the cause of a failure.
struct ParseError {
  std::string message;
};

struct CredentialError {
  std::string code;
  std::string message;
  std::shared_ptr<const ErrorSource> source;

  // "{code}: {message}"; the cause is not part of the text.
  std::string display() const;
};

// The cause of a CredentialError.
struct ErrorSource {
  enum class Kind { Io, Parse, Http, Credential };
  Kind kind;
  zib::platform::IoError io;
  ParseError parse;
  HttpFailure http;
  CredentialError credential;
};

CredentialError credential_error(std::string_view code, std::string message);
CredentialError credential_error_with_source(std::string_view code, std::string message,
                                             HttpFailure source);
CredentialError credential_error_with_source(std::string_view code, std::string message,
                                             CredentialError source);
CredentialError credential_error_with_source(std::string_view code, std::string message,
                                             zib::platform::IoError source);
CredentialError credential_error_with_source(std::string_view code, std::string message,
                                             ParseError source);

// An HttpFailure for a request that failed inside the HTTP client.
HttpFailure http_failure_from_transport(zib::platform::HttpError error);

// Whether the security token service and metadata exchanges try again.
bool is_retryable(const HttpFailure& failure);

// Status 400 with the error code invalid_grant (ASCII case ignored).
bool is_invalid_grant(const HttpFailure& failure);

// The first HttpFailure in the error's chain of causes, the error's own
// cause first; nullptr when there is none.
const HttpFailure* first_http_failure(const CredentialError& error);

}  // namespace horvanteel::auth
