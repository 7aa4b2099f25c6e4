#include "kelmor/src/handler/run_setup/client_errors.hpp"

namespace zib::kelmor::handler {
namespace {

agent::CliError by_status(std::optional<std::uint16_t> status, std::string message) {
  using agent::CliError;
  if (!status) return CliError::unknown(std::move(message));
  const std::uint16_t code = *status;
  if (code == 401) return CliError::auth_failed(std::move(message));
  if (code == 403) return CliError::permission_denied(std::move(message));
  if (code == 404) return CliError::not_found(std::move(message));
  if (code == 409 || code == 412) return CliError::conflict(std::move(message));
  if (code == 429 || code == 503) return CliError::rate_limited(std::move(message));
  if (code == 408 || (code >= 500 && code <= 599)) return CliError::transfer_failed(std::move(message));
  return CliError::unknown(std::move(message));
}

// A failed transfer that the client would send again; one it does not (a
// POST whose connection broke after it went out may have taken effect) is
// no reason to retry the command, and is not classed as one.
agent::CliError transfer_failure(const domain::KelmorClientError& error, std::string message) {
  if (error.not_repeated()) return agent::CliError::unknown(std::move(message));
  return agent::CliError::transfer_failed(std::move(message));
}

}  // namespace

agent::CliError map_client_error(domain::KelmorClientError error) {
  using Kind = domain::KelmorClientError::Kind;
  if (const agent::CliError* carried = error.cli_error()) return *carried;
  std::string message = error.to_string();
  switch (error.kind()) {
    case Kind::Http:
      // An endpoint that took no connection keeps its class: a batch ends
      // the items it has not started when it sees one.
      if (error.http_error()->unreachable) return agent::CliError::http(*error.http_error());
      return transfer_failure(error, std::move(message));
    case Kind::BodyIo: return transfer_failure(error, std::move(message));
    case Kind::Fep: {
      agent::CliError mapped = by_status(error.fep_error()->status_code, std::move(message));
      if (error.signing_note()) mapped = std::move(mapped).with_signing_note(*error.signing_note());
      if (mapped.variant() != agent::CliErrorVariant::TransferFailed) return mapped;
      return transfer_failure(error, *mapped.text());
    }
    case Kind::Json:
    case Kind::Client:
    case Kind::InvalidResponse: return agent::CliError::validation(std::move(message));
    case Kind::Auth:
    case Kind::Credentials:
    case Kind::Local: break;
  }
  return agent::CliError::unknown(std::move(message));
}

}  // namespace zib::kelmor::handler
