/*
 * Builds the drive client's error values and turns them back into text. Each factory pairs one
 * kind with the payload type that kind needs, and since the constructor is private, kind and
 * payload cannot disagree. to_string relies on this pairing and dereferences the accessor for the
 * kind without a null check, so a new factory must keep to it.
 */
#include "kelmor/src/domain/http/client_error.hpp"

namespace zib::kelmor::domain {

KelmorClientError KelmorClientError::http(platform::HttpError error) { return {Kind::Http, std::move(error)}; }
KelmorClientError KelmorClientError::body_io(platform::IoError error) { return {Kind::BodyIo, std::move(error)}; }
KelmorClientError KelmorClientError::json(std::string message) { return {Kind::Json, std::move(message)}; }
KelmorClientError KelmorClientError::fep(FepError error) { return {Kind::Fep, std::move(error)}; }
KelmorClientError KelmorClientError::auth(agent::CliError error) { return {Kind::Auth, std::move(error)}; }
KelmorClientError KelmorClientError::credentials(agent::CliError error) {
  return {Kind::Credentials, std::move(error)};
}
KelmorClientError KelmorClientError::client(std::string message) { return {Kind::Client, std::move(message)}; }
KelmorClientError KelmorClientError::invalid_response(std::string message) {
  return {Kind::InvalidResponse, std::move(message)};
}
KelmorClientError KelmorClientError::local(agent::CliError error) { return {Kind::Local, std::move(error)}; }

std::string KelmorClientError::to_string() const {
  switch (kind_) {
    case Kind::Http: return "http error: " + http_error()->message;
    case Kind::BodyIo: return "body io error: " + io_error()->message;
    case Kind::Json: return "json error: " + *message();
    case Kind::Fep: return "fep server error: " + fep_error_text(*fep_error());
    // These three kinds share the CliError payload and show its text with no prefix, so only
    // kind() tells them apart.
    case Kind::Auth:
    case Kind::Credentials:
    case Kind::Local: return agent::fmt_cli_error(*cli_error());
    case Kind::Client: return "client error: " + *message();
    case Kind::InvalidResponse: return "invalid response: " + *message();
  }
  // Every enumerator returns above; this covers a value outside the enum.
  return {};
}

}  // namespace zib::kelmor::domain
