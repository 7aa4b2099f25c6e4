#pragma once

// The console-login credential source: the token cache that `jov login`
// leaves per login session, whose access token carries temporary cloud
// credentials, and the refresh of that token at the sign-in service.

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/settings.hpp"
#include "horvanteel_auth/sources.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

zib::platform::Expected<CloudCredentials, CredentialError> fetch_console_login(ConsoleLoginSource& source,
                                                                               const SignInSettings& settings);

}  // namespace horvanteel::auth
