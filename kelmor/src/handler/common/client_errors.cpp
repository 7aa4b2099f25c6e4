/*
 * Turns drive client errors into the command line's own error categories. An error that already
 * carries a CliError passes through unchanged; otherwise its kind picks the category, and for Fep
 * errors the status code does.
 */
#include "kelmor/src/handler/common/client_errors.hpp"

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
  // 503 has to be tested before the 5xx range below, which would otherwise report it as a failed
  // transfer; 500 and 502 do reach that range.
  if (code == 429 || code == 503) return CliError::rate_limited(std::move(message));
  if (code == 408 || (code >= 500 && code <= 599)) return CliError::transfer_failed(std::move(message));
  return CliError::unknown(std::move(message));
}

}  // namespace

agent::CliError map_client_error(domain::KelmorClientError error) {
  using Kind = domain::KelmorClientError::Kind;
  if (const agent::CliError* carried = error.cli_error()) return *carried;
  std::string message = error.to_string();
  switch (error.kind()) {
    case Kind::Http:
    case Kind::BodyIo: return agent::CliError::transfer_failed(std::move(message));
    case Kind::Fep: return by_status(error.fep_error()->status_code, std::move(message));
    case Kind::Json:
    case Kind::Client:
    case Kind::InvalidResponse: return agent::CliError::validation(std::move(message));
    // Without a carried CliError these two kinds leave the switch and end as unknown.
    case Kind::Auth:
    case Kind::Credentials: break;
  }
  return agent::CliError::unknown(std::move(message));
}

}  // namespace zib::kelmor::handler
