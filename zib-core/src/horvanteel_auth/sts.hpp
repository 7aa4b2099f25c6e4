#pragma once

// The security token service: role assumption with the profile's long-term
// keys (a signed AssumeRole request) and, sharing the endpoint and the
// answer records, the unsigned exchange of an OIDC token file.

#include <string>

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/settings.hpp"
#include "horvanteel_auth/sources.hpp"
#include "platform/base/expected.hpp"
#include "platform/http/http_response.hpp"

namespace horvanteel::auth {

struct StsCredentials {
  std::string access_key_id;
  std::string secret_access_key;
  std::string session_token;
  std::string expiration;
};

// "http://host" when the profile disables TLS, else "https://host".
std::string sts_endpoint(const CliProfile& profile, const SignInSettings& settings);

// Decodes one answer of the token service into credentials or a failure.
zib::platform::Expected<StsCredentials, HttpFailure> read_sts_response(
    const zib::platform::HttpResponse& response);

struct SignedStsHeaders {
  std::string timestamp;     // x-date
  std::string payload_hash;  // x-content-sha256
  std::string authorization;
};

zib::platform::Expected<CloudCredentials, CredentialError> fetch_assume_role(AssumeRoleSource& source,
                                                                             const SignInSettings& settings);

zib::platform::Expected<CloudCredentials, CredentialError> fetch_oidc(OidcSource& source,
                                                                      const SignInSettings& settings);

}  // namespace horvanteel::auth
