#pragma once

// The console-login credential source: the token cache that `jov login`
// leaves per login session, whose access token carries temporary cloud
// credentials, and the refresh of that token at the sign-in service.

#include <filesystem>

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/settings.hpp"
#include "horvanteel_auth/sources.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

// {cache_dir}/{sha1 of the session name}.json
std::filesystem::path login_cache_path(const ConsoleLoginSource& source);

zib::platform::Expected<LoginTokenCache, CredentialError> load_login_token_cache(const ConsoleLoginSource& source);

// Stores the credentials of the held access token when it is still usable.
bool apply_cached_access_token(ConsoleLoginSource& source, UtcTime now);

zib::platform::Expected<void, CredentialError> refresh_console_login(ConsoleLoginSource& source,
                                                                     const SignInSettings& settings);

zib::platform::Expected<CloudCredentials, CredentialError> fetch_console_login(ConsoleLoginSource& source,
                                                                               const SignInSettings& settings);

}  // namespace horvanteel::auth
