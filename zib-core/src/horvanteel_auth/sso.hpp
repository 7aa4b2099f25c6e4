#pragma once

// The SSO credential source: the token cache that `jov sso login` leaves,
// the refresh of its access token, and the SSO portal exchange that trades
// the access token for role credentials.

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/settings.hpp"
#include "horvanteel_auth/sources.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

// Reads and parses the cache file; does not store the record.
zib::platform::Expected<SsoTokenCache, CredentialError> load_sso_token_cache(const SsoSource& source);

// True when the held access token cannot be used: none held, blank, an
// unreadable expires_at, or within 60 s of it.
bool token_needs_refresh(const std::optional<SsoTokenCache>& token, UtcTime now);

// Exchanges the refresh token and updates the held record (never the file).
zib::platform::Expected<void, CredentialError> refresh_sso_token(SsoSource& source,
                                                                 const SignInSettings& settings);

// Asks the portal for the profile's role credentials and stores them.
zib::platform::Expected<void, CredentialError> get_sso_role_credentials(SsoSource& source,
                                                                        const SignInSettings& settings);

// The fetch of the SSO source.
zib::platform::Expected<CloudCredentials, CredentialError> fetch_sso(SsoSource& source,
                                                                     const SignInSettings& settings);

}  // namespace horvanteel::auth
