#pragma once

// The settings of `jov-kelmor auth login` and the small OAuth resolvers
// around them: instance, auth endpoint, device name, resource endpoint,
// HTTP settings and client id, from the options, the profile and the
// environment.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/config_records.hpp"
#include "infra/credentials/credential_records.hpp"
#include "kelmor/src/cli/auth_options.hpp"
#include "infra/client_core/normalized_url.hpp"
#include "kelmor/src/domain/token_manager/credential_sources.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

template <typename T>
using AuthResult = platform::Expected<T, agent::CliError>;

struct LoginSettings {
  domain::KelmorHttpSettings http_settings;
  std::string client_id;
  std::string instance_id;
  std::string device_name;
  std::optional<std::string> resource_endpoint;
  std::string auth_endpoint;
};

// The profile's drive section, or none; "Profile '{}' not found in {}" when
// the file has profiles but not this one.
AuthResult<std::optional<infra::KelmorOverride>> load_drive_section(const agent::GlobalArgs& args);

// Each setting from the drive section, else KELMOR_MAX_RETRY_COUNT,
// KELMOR_REQUEST_TIMEOUT, KELMOR_CONNECT_TIMEOUT, KELMOR_MAX_CONNECTIONS.
domain::KelmorHttpSettings resolve_http_settings(const std::optional<infra::KelmorOverride>& section);

AuthResult<LoginSettings> resolve_login_settings(const agent::GlobalArgs& args, const cli::LoginArgs& login);

// Refuses a resource endpoint of the auth endpoint's origin.
platform::Expected<void, agent::CliError> check_resource_endpoint_origin(
    const infra::NormalizedUrl& auth_endpoint, const std::optional<std::string>& resource_endpoint);

struct OAuthTokenPair {
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
};

// The stored pair when it holds either token; else both from
// KELMOR_ACCESS_TOKEN and KELMOR_REFRESH_TOKEN.
OAuthTokenPair oauth_tokens_from_store_or_env(const infra::StoredOAuthCredentials& stored);

// Whether an authorization server is configured for the profile.
AuthResult<bool> resolve_auth_endpoint(const agent::GlobalArgs& args);

infra::ConfigPathOptions config_path_options(const agent::GlobalArgs& args);

}  // namespace zib::kelmor::handler
