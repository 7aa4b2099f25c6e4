#pragma once

// The credentials every source produces and the data each kind of source
// keeps between calls: what it was built from and the credentials it last
// produced, with their expiration.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "horvanteel_auth/cli_config.hpp"
#include "horvanteel_auth/helpers.hpp"
#include "horvanteel_auth/json_tree.hpp"

namespace horvanteel::auth {

struct CloudCredentials {
  std::string access_key_id;
  std::string secret_access_key;
  std::string session_token;  // empty for long-term keys
  std::string provider_name;  // "CliProvider", "StsProvider", "OIDC", "EcsRoleProvider"
};

// The last credentials a source produced; both parts are set together.
struct CredentialSlot {
  std::optional<CloudCredentials> credentials;
  std::optional<UtcTime> expiration;
};

// True while the slot holds credentials that expire more than `margin`
// from now.
inline bool slot_fresh(const CredentialSlot& slot, UtcTime now, std::chrono::seconds margin) {
  return slot.credentials && slot.expiration && now < minus_margin(*slot.expiration, margin);
}

// The token record that `jov sso login` leaves for one SSO session.
struct SsoTokenCache {
  std::string access_token;
  std::string expires_at;
  std::string client_id;
  std::string client_secret;
  std::int64_t client_secret_expires_at = 0;
  std::string refresh_token;
};

// The token record that `jov login` leaves for one login session.
struct LoginTokenCache {
  JsonNode access_token;  // an object with the keys, or a string holding one
  std::string issued_at;
  std::int64_t expires_in = 0;
  std::string token_type;
  std::string refresh_token;
  std::string client_id;
  std::string scope;
  std::string endpoint_url;
};

struct StaticSource {
  CloudCredentials credentials;
  std::optional<UtcTime> expiration;
};

struct SsoSource {
  std::filesystem::path cache_path;
  CliProfile profile;
  std::string profile_name;
  std::string config_path;
  std::string region;
  std::optional<SsoTokenCache> cache;
  CredentialSlot slot;
};

struct ConsoleLoginSource {
  std::string login_session;
  std::filesystem::path cache_dir;
  std::optional<LoginTokenCache> cache;
  CredentialSlot slot;
};

struct AssumeRoleSource {
  CliProfile profile;
  CredentialSlot slot;
};

struct OidcSource {
  CliProfile profile;
  CredentialSlot slot;
};

struct EcsRoleSource {
  std::string role_name;
  CredentialSlot slot;
};

using CredentialSource = std::variant<std::monostate, StaticSource, SsoSource, ConsoleLoginSource,
                                      AssumeRoleSource, OidcSource, EcsRoleSource>;

}  // namespace horvanteel::auth
