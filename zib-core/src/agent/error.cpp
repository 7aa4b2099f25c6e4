#include "agent/error.hpp"

#include <utility>

namespace zib::agent {

namespace {

using platform::HttpError;
using platform::HttpErrorKind;
using platform::IoError;
using platform::IoErrorKind;

std::string_view display_prefix(CliErrorVariant variant) {
  switch (variant) {
    case CliErrorVariant::Unknown: return "Unknown error: ";
    case CliErrorVariant::AuthFailed: return "Authentication failed: ";
    case CliErrorVariant::ConfigMissing: return "Configuration missing: ";
    case CliErrorVariant::NotFound: return "Resource not found: ";
    case CliErrorVariant::PermissionDenied: return "Permission denied: ";
    case CliErrorVariant::ValidationError: return "Validation error: ";
    case CliErrorVariant::RateLimited: return "Rate limited: ";
    case CliErrorVariant::TransferFailed: return "Transfer failed: ";
    case CliErrorVariant::Conflict: return "Conflict: ";
    case CliErrorVariant::Http: return "HTTP error: ";
    case CliErrorVariant::Io: return "IO error: ";
    case CliErrorVariant::Json: return "JSON error: ";
  }
  return "Unknown error: ";
}

int exit_code_for_text_variant(CliErrorVariant variant) {
  switch (variant) {
    case CliErrorVariant::Unknown: return 1;
    case CliErrorVariant::AuthFailed: return 2;
    case CliErrorVariant::ConfigMissing: return 3;
    case CliErrorVariant::NotFound: return 4;
    case CliErrorVariant::PermissionDenied: return 5;
    case CliErrorVariant::ValidationError: return 6;
    case CliErrorVariant::RateLimited: return 7;
    case CliErrorVariant::TransferFailed: return 8;
    case CliErrorVariant::Conflict: return 9;
    default: return 1;
  }
}

int exit_code_for_status(int status) {
  switch (status) {
    case 401: return 2;
    case 403: return 5;
    case 404: return 4;
    case 408: return 8;
    case 409:
    case 412: return 9;
    case 429: return 7;
    default: return status >= 500 && status <= 599 ? 8 : 1;
  }
}

int exit_code_for_http(const HttpError& error) {
  switch (error.kind) {
    // Every failure of the transport itself: no connection, a certificate
    // refused, an exchange that broke, stalled or brought no readable answer.
    case HttpErrorKind::Timeout:
    case HttpErrorKind::Connect:
    case HttpErrorKind::Interrupted:
    case HttpErrorKind::Certificate:
    case HttpErrorKind::Malformed:
      return 8;
    case HttpErrorKind::Status:
      return error.status ? exit_code_for_status(*error.status) : 1;
    case HttpErrorKind::Other:
      return 1;
  }
  return 1;
}

int exit_code_for_io(const IoError& error) {
  switch (error.kind) {
    case IoErrorKind::NotFound: return 4;
    case IoErrorKind::PermissionDenied: return 5;
    case IoErrorKind::AlreadyExists: return 9;
    case IoErrorKind::InvalidInput:
    case IoErrorKind::InvalidData: return 6;
    case IoErrorKind::ConnectionRefused:
    case IoErrorKind::ConnectionReset:
    case IoErrorKind::ConnectionAborted:
    case IoErrorKind::NotConnected:
    case IoErrorKind::BrokenPipe:
    case IoErrorKind::TimedOut:
    case IoErrorKind::WriteZero:
    case IoErrorKind::Interrupted:
    case IoErrorKind::UnexpectedEof: return 8;
    case IoErrorKind::Other: return 1;
  }
  return 1;
}

}  // namespace

CliError::CliError(Payload payload) : payload_(std::move(payload)) {}

CliError CliError::with_text(CliErrorVariant variant, std::string message) {
  return CliError(Payload(std::in_place_type<Text>, Text{variant, std::move(message)}));
}

CliError CliError::with_remedy(Remedy remedy) && {
  remedy_ = remedy;
  return std::move(*this);
}

Remedy CliError::remedy() const { return remedy_; }

CliError CliError::with_fix_command(std::string command) && {
  fix_command_ = std::move(command);
  return std::move(*this);
}

const std::optional<std::string>& CliError::fix_command() const { return fix_command_; }

CliError CliError::with_signing_note(std::string note) && {
  signing_note_ = std::move(note);
  return std::move(*this);
}

const std::optional<std::string>& CliError::signing_note() const { return signing_note_; }

CliError CliError::with_auth_mode(DriveAuthMode mode) && {
  auth_mode_ = mode;
  return std::move(*this);
}

std::optional<DriveAuthMode> CliError::auth_mode() const { return auth_mode_; }

CliError CliError::unknown(std::string message) {
  return with_text(CliErrorVariant::Unknown, std::move(message));
}
CliError CliError::auth_failed(std::string message) {
  return with_text(CliErrorVariant::AuthFailed, std::move(message));
}
CliError CliError::config_missing(std::string message) {
  return with_text(CliErrorVariant::ConfigMissing, std::move(message));
}
CliError CliError::not_found(std::string message) {
  return with_text(CliErrorVariant::NotFound, std::move(message));
}
CliError CliError::permission_denied(std::string message) {
  return with_text(CliErrorVariant::PermissionDenied, std::move(message));
}
CliError CliError::validation(std::string message) {
  return with_text(CliErrorVariant::ValidationError, std::move(message));
}
CliError CliError::rate_limited(std::string message) {
  return with_text(CliErrorVariant::RateLimited, std::move(message));
}
CliError CliError::transfer_failed(std::string message) {
  return with_text(CliErrorVariant::TransferFailed, std::move(message));
}
CliError CliError::conflict(std::string message) {
  return with_text(CliErrorVariant::Conflict, std::move(message));
}
CliError CliError::http(platform::HttpError error) {
  return CliError(Payload(std::move(error)));
}
CliError CliError::io(platform::IoError error) { return CliError(Payload(std::move(error))); }
CliError CliError::io_errno(int error_number, std::string_view what) {
  return io(platform::io_error_from_errno(error_number, what));
}
CliError CliError::json(platform::JsonError error) {
  return CliError(Payload(std::move(error)));
}

CliErrorVariant CliError::variant() const {
  if (const auto* text = std::get_if<Text>(&payload_)) return text->variant;
  if (std::holds_alternative<platform::HttpError>(payload_)) return CliErrorVariant::Http;
  if (std::holds_alternative<platform::IoError>(payload_)) return CliErrorVariant::Io;
  return CliErrorVariant::Json;
}

const std::string* CliError::text() const {
  const auto* text = std::get_if<Text>(&payload_);
  return text ? &text->message : nullptr;
}

const platform::HttpError* CliError::http_error() const {
  return std::get_if<platform::HttpError>(&payload_);
}

const platform::IoError* CliError::io_error() const {
  return std::get_if<platform::IoError>(&payload_);
}

const platform::JsonError* CliError::json_error() const {
  return std::get_if<platform::JsonError>(&payload_);
}

std::string fmt_cli_error(const CliError& error) {
  std::string out(display_prefix(error.variant()));
  if (const auto* text = error.text()) {
    out += *text;
  } else if (const auto* http = error.http_error()) {
    out += http->message;
  } else if (const auto* io = error.io_error()) {
    out += io->message;
  } else if (const auto* json = error.json_error()) {
    out += json->message;
  }
  return out;
}

int cli_error_exit_code(const CliError& error) {
  if (const auto* http = error.http_error()) return exit_code_for_http(*http);
  if (const auto* io = error.io_error()) return exit_code_for_io(*io);
  if (error.json_error()) return 6;
  return exit_code_for_text_variant(error.variant());
}

}  // namespace zib::agent
