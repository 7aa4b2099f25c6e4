// The SSO token cache file and the refresh of its access token.

#include <utility>

#include <nlohmann/json.hpp>

#include "horvanteel_auth/exchange.hpp"
#include "horvanteel_auth/sso.hpp"
#include "platform/fs/read_file.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"

namespace horvanteel::auth {

namespace {

using zib::platform::Expected;
using zib::platform::Unexpected;

constexpr std::string_view kRelogin = "; please run 'jov sso login' to re-authenticate";

struct SsoTokenResponse {
  std::string access_token;
  std::string refresh_token;
  std::int64_t expires_in = 0;
};

std::optional<std::string> read_token_cache(const JsonNode& root, SsoTokenCache& cache) {
  return read_record(root, "SsoTokenCache",
                     {
                         {"access_token", read_text_into(cache.access_token)},
                         {"expires_at", read_text_into(cache.expires_at)},
                         {"client_id", read_text_into(cache.client_id)},
                         {"client_secret", read_text_into(cache.client_secret)},
                         {"client_secret_expires_at", read_int64_into(cache.client_secret_expires_at)},
                         {"refresh_token", read_text_into(cache.refresh_token)},
                     });
}

std::string token_request_body(const SsoTokenCache& cache) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["grant_type"] = "refresh_token";
  body["client_id"] = cache.client_id;
  body["client_secret"] = cache.client_secret;
  body["refresh_token"] = cache.refresh_token;
  return zib::platform::dump_json(body);
}

std::string token_url(const SsoSource& source, const SignInSettings& settings) {
  std::string base = base_url_for_region(settings.sso_oidc_base_url, source.region);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/token";
}

Expected<SsoTokenResponse, HttpFailure> token_attempt(const zib::platform::HttpClient& client,
                                                      const zib::platform::HttpRequest& request) {
  SsoTokenResponse answer;
  auto exchanged = exchange_json(client, request, oauth_error_failure, [&](const JsonNode& root) {
    return read_record(root, "SsoTokenResponse",
                       {
                           {"access_token", read_text_into(answer.access_token)},
                           {"refresh_token", read_text_into(answer.refresh_token)},
                           {"expires_in", read_int64_into(answer.expires_in)},
                       });
  });
  if (!exchanged) return Unexpected(std::move(exchanged).error());
  return answer;
}

}  // namespace

Expected<SsoTokenCache, CredentialError> load_sso_token_cache(const SsoSource& source) {
  const std::string path = source.cache_path.string();
  auto bytes = zib::platform::read_file(source.cache_path);
  if (!bytes) {
    return Unexpected(credential_error_with_source(
        "CliSsoTokenCacheLoad", "failed to load sso token cache file " + path + std::string(kRelogin),
        std::move(bytes).error()));
  }
  if (zib::platform::is_ascii_blank(*bytes)) {
    return Unexpected(credential_error(
        "CliSsoTokenCacheEmpty", "sso token cache file " + path + " was empty" + std::string(kRelogin)));
  }
  SsoTokenCache cache;
  auto decoded = decode_json_record(*bytes, [&](const JsonNode& root) { return read_token_cache(root, cache); });
  if (!decoded) {
    return Unexpected(credential_error_with_source(
        "CliSsoTokenCacheUnmarshal", "failed to unmarshal sso token cache file " + path + std::string(kRelogin),
        std::move(decoded).error()));
  }
  return cache;
}

bool token_needs_refresh(const std::optional<SsoTokenCache>& token, UtcTime now) {
  if (!token || zib::platform::is_blank(token->access_token)) return true;
  auto expires = parse_expires_at(token->expires_at);
  if (!expires) return true;
  return now >= minus_margin(*expires, std::chrono::seconds(60));
}

Expected<void, CredentialError> refresh_sso_token(SsoSource& source, const SignInSettings& settings) {
  SsoTokenCache& cache = *source.cache;
  const std::string path = source.cache_path.string();
  if (zib::platform::is_blank(cache.refresh_token)) {
    return Unexpected(credential_error("CliSsoTokenRefreshMissing", "SSO token cache " + path +
                                                                        " did not contain refresh token" +
                                                                        std::string(kRelogin)));
  }
  if (cache.client_secret_expires_at < 1) {
    return Unexpected(credential_error("CliSsoTokenRefreshExpiresParse",
                                       "failed to parse refresh token expiration in " + path +
                                           std::string(kRelogin)));
  }
  auto secret_expires = unix_time_from_number(cache.client_secret_expires_at);
  if (!secret_expires) return Unexpected(std::move(secret_expires).error());
  if (settings.now() > *secret_expires) {
    return Unexpected(credential_error("CliSsoTokenRefreshExpired",
                                       "SSO refresh token in " + path + " has expired" + std::string(kRelogin)));
  }
  if (zib::platform::is_blank(cache.client_id) || zib::platform::is_blank(cache.client_secret)) {
    return Unexpected(credential_error("CliSsoTokenClientMissing", "SSO token cache " + path +
                                                                       " did not contain client id/secret" +
                                                                       std::string(kRelogin)));
  }

  zib::platform::HttpRequest request;
  request.method = "POST";
  request.url = token_url(source, settings);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = token_request_body(cache);
  const auto client = make_client(settings.limit(std::chrono::seconds(10)));
  auto outcome = run_attempts<SsoTokenResponse>(
      3, [&] { return token_attempt(client, request); }, oauth_retryable, oauth_backoff, settings);
  if (!outcome) {
    HttpFailure failure = std::move(outcome).error();
    if (is_invalid_grant(failure)) {
      return Unexpected(credential_error_with_source(
          "CliSsoTokenRefreshInvalidGrant", "SSO authorization server rejected the refresh token", std::move(failure)));
    }
    return Unexpected(credential_error_with_source(
        "CliSsoTokenRefreshFailed", "failed to refresh SSO access token" + std::string(kRelogin), std::move(failure)));
  }
  const SsoTokenResponse& answer = *outcome;
  if (zib::platform::is_blank(answer.access_token)) {
    return Unexpected(credential_error("CliSsoTokenRefreshEmpty",
                                       "SSO refresh token response did not include access token" +
                                           std::string(kRelogin)));
  }
  // A lifetime beyond what an RFC 3339 time can state counts as none.
  const auto expires_at = answer.expires_in > 0 ? plus_seconds(settings.now(), answer.expires_in) : std::nullopt;
  if (!expires_at || !fits_wall_clock(*expires_at)) {
    return Unexpected(credential_error("CliSsoTokenRefreshExpiresIn",
                                       "SSO refresh token response did not include expires_in" +
                                           std::string(kRelogin)));
  }
  cache.access_token = answer.access_token;
  if (!zib::platform::is_blank(answer.refresh_token)) cache.refresh_token = answer.refresh_token;
  cache.expires_at = format_rfc3339_seconds(*expires_at);
  return {};
}

}  // namespace horvanteel::auth
