#pragma once

// Role credentials from the instance metadata service of a virtual machine:
// a session token first (PUT), then the role's credentials with it (GET).

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/settings.hpp"
#include "horvanteel_auth/sources.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

zib::platform::Expected<CloudCredentials, CredentialError> fetch_ecs_role(EcsRoleSource& source,
                                                                          const SignInSettings& settings);

}  // namespace horvanteel::auth
