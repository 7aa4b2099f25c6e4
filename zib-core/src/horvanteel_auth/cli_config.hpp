#pragma once

// The CLI config file of the cloud account's own command-line tool: named
// profiles, the current profile's name and named SSO sessions. This package
// only reads it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "horvanteel_auth/credential_error.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

struct CliProfile {
  std::string mode;
  std::string access_key;
  std::string secret_key;
  std::string session_token;
  std::int64_t sts_expiration = 0;
  std::string sso_session_name;
  std::string account_id;
  std::string role_name;
  std::string login_session;
  std::string oidc_token_file;
  std::string role_trn;
  std::string region;
  bool disable_ssl = false;
};

struct SsoSession {
  std::string start_url;
  std::string region;
};

struct CliConfig {
  std::string current;
  std::map<std::string, CliProfile> profiles;
  std::map<std::string, SsoSession> sso_sessions;
};

// The config file's path: `given` when non-empty, else
// HORVANTEEL_CLI_CONFIG_FILE, else .horvanteel/config.json in the user's
// home folder (relative when that is unknown).
std::filesystem::path locate_cli_config(const std::optional<std::filesystem::path>& given);

// Parses the file's text; the reader's complaint on failure.
zib::platform::Expected<CliConfig, ParseError> parse_cli_config(std::string_view text);

}  // namespace horvanteel::auth
