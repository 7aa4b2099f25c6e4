/*
 * Wraps a sign-in provider in a copyable callable that yields either credentials or a command
 * error. A call resolves through the provider, then moves the credentials over or sorts the
 * failure by its code into one of four error kinds, with an unknown kind for the rest. The code is
 * put in brackets at the front of the message, and a separate parser can take it out of such text
 * again. The provider is the only state that calls share.
 */
#include "infra/unified_credentials/sign_in_lookup.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zib::infra {

namespace {

using agent::CliError;

// Runs the provider once and converts its answer.
UnifiedLookupResult resolve_unified_credentials_blocking(horvanteel::auth::CliProvider& provider);

// The four code tables share no entry, so the order in which they are searched does not matter;
// keep it so when adding a code. The array length must grow with the rows: a length above the
// number of rows would leave empty entries, and these would match an empty code.
constexpr std::array<std::string_view, 17> kConfigMissing = {
    "CliConfigLoad",
    "CliConfigNoProfiles",
    "CliConfigAccessKey",
    "CliConfigSecretKey",
    "CliConfigLoginSessionMissing",
    "CliConfigAccountIDMissing",
    "CliConfigProfileNotFound",
    "CliConfigRoleNameMissing",
    "CliConfigOIDCTokenFileMissing",
    "CliConfigOIDCRoleTrnMissing",
    "CliConfigSsoSessionNotFound",
    "CliConfigSsoStartURLMissing",
    "CliConfigSsoSessionNameMissing",
    "CliConsoleLoginCacheLoad",
    "CliConsoleLoginCacheMissing",
    "CliSsoTokenCacheLoad",
    "CliSsoTokenCacheMissing",
};

constexpr std::array<std::string_view, 11> kAuthFailed = {
    "CliConsoleLoginInvalidGrant",
    "CliConsoleLoginRefreshTokenExpired",
    "CliConsoleLoginRefreshTokenMissing",
    "CliConsoleLoginAccessTokenInvalid",
    "CliConsoleLoginAccessTokenParse",
    "CliConsoleLoginClientIDMissing",
    "CliSsoTokenClientMissing",
    "CliSsoTokenRefreshEmpty",
    "CliSsoTokenRefreshExpired",
    "CliSsoTokenRefreshInvalidGrant",
    "CliSsoTokenRefreshMissing",
};

// The last two are this system's own refusals of plain HTTP to a host that
// is not on this machine.
constexpr std::array<std::string_view, 13> kValidation = {
    "CliConfigModeInvalid",
    "CliConfigUnmarshal",
    "CliConfigExpiration",
    "CliConsoleLoginCacheEmpty",
    "CliConsoleLoginCacheUnmarshal",
    "CliConsoleLoginTokenExpiration",
    "CliSsoTokenCacheEmpty",
    "CliSsoTokenCacheUnmarshal",
    "CliSsoTokenRefreshExpiresIn",
    "CliSsoTokenRefreshExpiresParse",
    "CliTokenExpirationParse",
    "CliConfigInsecureEndpoint",
    "CliConsoleLoginEndpointInsecure",
};

constexpr std::array<std::string_view, 9> kTransferFailed = {
    "CliConsoleLoginRefreshTokenFailed",
    "CliSsoPortalCredentials",
    "CliSsoTokenRefreshFailed",
    "EcsRoleClient",
    "EcsRoleCredentialsFailed",
    "EcsRoleDetectFailed",
    "EcsRoleTokenFailed",
    "OIDCAssumeRole",
    "StsProviderAssumeRole",
};

// The length is deduced, so one search serves tables of different sizes. The match is exact and
// case-sensitive.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& codes, std::string_view code) {
  for (const auto listed_code : codes) {
    if (listed_code == code) return true;
  }
  return false;
}

}  // namespace

UnifiedCredentialLookup make_sign_in_lookup(std::optional<std::string> profile_name) {
  // No config path is given here, only the profile name; the handle itself is built by the
  // overload below.
  return make_sign_in_lookup(std::make_shared<horvanteel::auth::CliProvider>(std::nullopt, std::move(profile_name)));
}

UnifiedCredentialLookup make_sign_in_lookup(std::shared_ptr<horvanteel::auth::CliProvider> provider) {
  // The closure owns a share of the provider, which therefore lives as long as any copy of the
  // handle. The pointer is dereferenced at each call without a check, so it must not be null.
  return UnifiedCredentialLookup([provider = std::move(provider)] { return resolve_unified_credentials_blocking(*provider); });
}

namespace {

UnifiedLookupResult resolve_unified_credentials_blocking(horvanteel::auth::CliProvider& provider) {
  auto resolved = provider.resolve_credentials();
  // Provider errors end here: callers of the handle see only the mapped error, which carries the
  // code but no other detail of the original.
  if (!resolved) return platform::Unexpected(map_sign_in_error(resolved.error()));
  return convert_cloud_credentials(std::move(resolved).value());
}

}  // namespace

UnifiedCredentials convert_cloud_credentials(horvanteel::auth::CloudCredentials credentials) {
  // Filled by position, so the order must follow the field order of UnifiedCredentials. The
  // argument is taken by value, which lets the strings be moved out of it.
  return UnifiedCredentials{std::move(credentials.access_key_id), std::move(credentials.secret_access_key),
                            std::move(credentials.session_token), std::move(credentials.provider_name)};
}

namespace {

// Picks the error kind from the code alone. A code that no table lists, such as one newly added to
// the provider, becomes the unknown kind until it gets a row.
CliError sign_in_error_of_code(std::string_view code, std::string message) {
  if (listed(kConfigMissing, code)) return CliError::config_missing(std::move(message));
  if (listed(kAuthFailed, code)) return CliError::auth_failed(std::move(message));
  if (listed(kValidation, code)) return CliError::validation(std::move(message));
  if (listed(kTransferFailed, code)) return CliError::transfer_failed(std::move(message));
  return CliError::unknown(std::move(message));
}

}  // namespace

CliError map_sign_in_error(const horvanteel::auth::CredentialError& error) {
  std::string message = "[" + error.code + "] unified login credentials are unavailable";
  // The login remedy is attached after the kind is chosen, so unknown codes carry it too.
  return sign_in_error_of_code(error.code, std::move(message)).with_remedy(agent::Remedy::UnifiedLogin);
}

// Looks at the first bracket pair only: "[CliConfigLoad] unified" gives "CliConfigLoad", while "[a
// b] [X1]" gives the fallback because the space spoils the first pair and the second is not tried.
std::string unified_error_code(std::string_view text) {
  const std::size_t open = text.find('[');
  if (open != std::string_view::npos) {
    const std::size_t close = text.find(']', open + 1);
    if (close != std::string_view::npos) {
      const std::string_view code = text.substr(open + 1, close - open - 1);
      const bool valid = !code.empty() && code.size() <= 64 &&
                         std::all_of(code.begin(), code.end(), [](char c) {
                           // Explicit ASCII ranges keep the result independent of the locale.
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '_' || c == '-';
                         });
      if (valid) return std::string(code);
    }
  }
  return "UnifiedCredentialUnavailable";
}

}  // namespace zib::infra
