#pragma once

// The lookup behind the unified credential handle: each call runs the
// sign-in provider once and turns its answer into the core's types. Copies
// of the handle share one provider, so its cache of resolved credentials
// serves every request of a command.

#include <memory>
#include <optional>
#include <string>

#include "agent/error.hpp"
#include "horvanteel_auth/cli_provider.hpp"
#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/sources.hpp"
#include "infra/unified_credentials/unified_credentials.hpp"

namespace zib::infra {

// A handle over a provider that reads the default CLI config file with the
// command's profile name (empty or absent: the provider's own choice).
UnifiedCredentialLookup make_sign_in_lookup(std::optional<std::string> profile_name);

// A handle over the given provider (tests point it at a config file and
// loopback services).
UnifiedCredentialLookup make_sign_in_lookup(std::shared_ptr<horvanteel::auth::CliProvider> provider);

UnifiedCredentials convert_cloud_credentials(horvanteel::auth::CloudCredentials credentials);

// "[{code}] unified login credentials are unavailable", as the variant that
// the code's table row names (unknown codes: the unknown variant).
agent::CliError map_sign_in_error(const horvanteel::auth::CredentialError& error);

// The code a failed lookup's display text carries: the text between its
// first "[" and the next "]" when that is 1 to 64 ASCII letters, digits,
// "_" or "-"; else "UnifiedCredentialUnavailable".
std::string unified_error_code(std::string_view text);

}  // namespace zib::infra
