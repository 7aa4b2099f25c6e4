// The exchange of an OIDC token file for role credentials at the security
// token service (AssumeRoleWithOIDC, unsigned).

#include <utility>

#include "horvanteel_auth/exchange.hpp"
#include "horvanteel_auth/sts.hpp"
#include "platform/fs/read_file.hpp"
#include "platform/unicode/utf8.hpp"

namespace horvanteel::auth {

namespace {

using zib::platform::Expected;
using zib::platform::Unexpected;

Expected<std::string, CredentialError> read_token_file(const std::string& path) {
  auto bytes = zib::platform::read_file(path);
  if (bytes && !zib::platform::is_valid_utf8(*bytes)) {
    bytes = Unexpected(zib::platform::IoError{zib::platform::IoErrorKind::InvalidData, "stream did not contain valid UTF-8"});
  }
  if (!bytes) {
    return Unexpected(credential_error_with_source("OIDCTokenFileLoad", "failed to read OIDC token file " + path,
                                                   std::move(bytes).error()));
  }
  return std::move(bytes).value();
}

}  // namespace

Expected<CloudCredentials, CredentialError> fetch_oidc(OidcSource& source, const SignInSettings& settings) {
  CredentialSlot& slot = source.slot;
  if (slot.credentials && slot.expiration && settings.now() <= *slot.expiration) return *slot.credentials;

  const std::string path = trim(source.profile.oidc_token_file);
  auto token = read_token_file(path);
  if (!token) return Unexpected(std::move(token).error());

  std::string endpoint = sts_endpoint(source.profile, settings);
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  zib::platform::HttpRequest request;
  request.method = "POST";
  request.url = endpoint + "/?Action=AssumeRoleWithOIDC&Version=2018-01-01";
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = encode_form(
      {
          {"DurationSeconds", "3660"},
          {"OIDCToken", *token},
          {"RoleSessionName", "horvanteel-go-sdk-oidc-session"},
          {"RoleTrn", trim(source.profile.role_trn)},
      },
      true);
  const auto client = make_client(settings.limit(std::chrono::seconds(10)));
  auto outcome = run_attempts<StsCredentials>(
      4,
      [&]() -> Expected<StsCredentials, HttpFailure> {
        auto response = send_request(client, request);
        if (!response) return Unexpected(std::move(response).error());
        return read_sts_response(*response);
      },
      is_retryable, [](int) { return std::chrono::milliseconds(1000); }, settings);
  if (!outcome) {
    return Unexpected(credential_error_with_source("OIDCAssumeRole",
                                                   "failed to retrieve credentials with STS AssumeRoleWithOIDC",
                                                   std::move(outcome).error()));
  }
  auto expires = parse_expires_at(outcome->expiration);
  if (!expires) return Unexpected(std::move(expires).error());
  slot.credentials =
      CloudCredentials{outcome->access_key_id, outcome->secret_access_key, outcome->session_token, "OIDC"};
  slot.expiration = minus_margin(*expires, std::chrono::seconds(60));
  return *slot.credentials;
}

}  // namespace horvanteel::auth
