#include "horvanteel_auth/credential_error.hpp"

#include <array>
#include <utility>

namespace horvanteel::auth {

namespace {

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

CredentialError with_source(std::string_view code, std::string message, ErrorSource source) {
  CredentialError error{std::string(code), std::move(message), nullptr};
  error.source = std::make_shared<const ErrorSource>(std::move(source));
  return error;
}

constexpr std::array<std::string_view, 13> kRetryableCodes = {
    "Throttling",
    "ThrottlingException",
    "RequestThrottled",
    "RequestThrottledException",
    "TooManyRequestsException",
    "RequestLimitExceeded",
    "ProvisionedThroughputExceededException",
    "TransactionInProgressException",
    "PriorRequestNotComplete",
    "RequestTimeout",
    "RequestTimeoutException",
    "ResponseTimeout",
    "RequestError",
};

}  // namespace

std::string HttpFailure::display() const {
  std::string text = "HTTP request failed";
  if (status != 0) text += " with status " + std::to_string(status);
  if (error_code) text += ": " + *error_code;
  if (!message.empty()) text += ": " + message;
  if (!request_id.empty()) text += " (requestId: " + request_id + ")";
  return text;
}

std::string CredentialError::display() const { return code + ": " + message; }

CredentialError credential_error(std::string_view code, std::string message) {
  return CredentialError{std::string(code), std::move(message), nullptr};
}

CredentialError credential_error_with_source(std::string_view code, std::string message, HttpFailure source) {
  ErrorSource cause{ErrorSource::Kind::Http, {}, {}, std::move(source), {}};
  return with_source(code, std::move(message), std::move(cause));
}

CredentialError credential_error_with_source(std::string_view code, std::string message,
                                             CredentialError source) {
  ErrorSource cause{ErrorSource::Kind::Credential, {}, {}, {}, std::move(source)};
  return with_source(code, std::move(message), std::move(cause));
}

CredentialError credential_error_with_source(std::string_view code, std::string message,
                                             zib::platform::IoError source) {
  ErrorSource cause{ErrorSource::Kind::Io, std::move(source), {}, {}, {}};
  return with_source(code, std::move(message), std::move(cause));
}

CredentialError credential_error_with_source(std::string_view code, std::string message,
                                             ParseError source) {
  ErrorSource cause{ErrorSource::Kind::Parse, {}, std::move(source), {}, {}};
  return with_source(code, std::move(message), std::move(cause));
}

HttpFailure http_failure_from_transport(zib::platform::HttpError error) {
  HttpFailure failure;
  if (error.kind == zib::platform::HttpErrorKind::Status && error.status) {
    failure.status = static_cast<std::uint16_t>(*error.status);
  }
  failure.message = error.message;
  failure.transport = std::move(error);
  return failure;
}

bool is_retryable(const HttpFailure& failure) {
  if (failure.transport) return true;
  const auto status = failure.status;
  if (status == 429 || status == 502 || status == 503 || status == 504) return true;
  if (!failure.error_code) return false;
  for (const auto code : kRetryableCodes) {
    if (*failure.error_code == code) return true;
  }
  return false;
}

bool is_invalid_grant(const HttpFailure& failure) {
  return failure.status == 400 && failure.error_code && ascii_iequals(*failure.error_code, "invalid_grant");
}

const HttpFailure* first_http_failure(const CredentialError& error) {
  const ErrorSource* source = error.source.get();
  while (source != nullptr) {
    if (source->kind == ErrorSource::Kind::Http) return &source->http;
    if (source->kind != ErrorSource::Kind::Credential) return nullptr;
    source = source->credential.source.get();
  }
  return nullptr;
}

}  // namespace horvanteel::auth
