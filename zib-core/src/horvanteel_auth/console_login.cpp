#include "horvanteel_auth/console_login.hpp"

#include <filesystem>
#include <utility>

#include "horvanteel_auth/exchange.hpp"
#include "horvanteel_auth/refresh_recovery.hpp"
#include "platform/fs/read_file.hpp"
#include "platform/text/whitespace.hpp"

namespace horvanteel::auth {

namespace {

using zib::platform::Expected;
using zib::platform::Unexpected;

constexpr std::string_view kUnparsableToken =
    "console-login refresh succeeded but the new access_token could not be parsed into STS credentials";

struct ConsoleTokenResponse {
  std::string access_token;
  std::string refresh_token;
  std::string token_type;
  std::int64_t expires_in = 0;
};

std::optional<std::string> read_login_cache(const JsonNode& root, LoginTokenCache& cache) {
  return read_record(root, "LoginTokenCache",
                     {
                         {"access_token", read_any_into(cache.access_token)},
                         {"issued_at", read_text_into(cache.issued_at)},
                         {"expires_in", read_int64_into(cache.expires_in)},
                         {"token_type", read_text_into(cache.token_type)},
                         {"refresh_token", read_text_into(cache.refresh_token)},
                         {"client_id", read_text_into(cache.client_id)},
                         {"scope", read_text_into(cache.scope)},
                         {"endpoint_url", read_text_into(cache.endpoint_url)},
                     });
}

// The access-token document: an object, or a string holding one.
std::optional<JsonNode> access_token_document(const JsonNode& token) {
  if (token.type == JsonNode::Type::Object) return token;
  if (token.type != JsonNode::Type::String) return std::nullopt;
  auto parsed = parse_json_tree(token.text);
  if (!parsed || parsed->type != JsonNode::Type::Object) return std::nullopt;
  return std::move(parsed).value();
}

// The trimmed, non-blank string member `key` (the last one of that name).
std::optional<std::string> credential_member(const JsonNode& document, std::string_view key) {
  std::optional<std::string> found;
  for (const auto& [name, value] : document.members) {
    if (name != key) continue;
    found.reset();
    if (value.type == JsonNode::Type::String && !zib::platform::is_blank(value.text)) found = trim(value.text);
  }
  return found;
}

// Where the refresh goes: https, or plain http to a loopback host only.
Expected<std::string, CredentialError> token_url(const ConsoleLoginSource& source, const SignInSettings& settings) {
  std::string base = trim(source.cache->endpoint_url);
  if (base.empty()) base = settings.signin_base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string scheme = url_scheme(base);
  if (!scheme.empty() && scheme != "https" && !(scheme == "http" && url_host_is_loopback(base))) {
    return Unexpected(credential_error(
        "CliConsoleLoginEndpointInsecure",
        "console-login cache for login_session " + source.login_session +
            " names an endpoint_url that is not https; please run 'jov login' to regenerate"));
  }
  return base + "/authorize/oauth/token";
}

Expected<ConsoleTokenResponse, HttpFailure> refresh_attempt(const zib::platform::HttpClient& client,
                                                            const zib::platform::HttpRequest& request) {
  if (url_scheme(request.url).empty()) {
    // Without a scheme the URL is unusable: nothing is sent.
    return Unexpected(http_failure_from_transport(
        zib::platform::HttpError{zib::platform::HttpErrorKind::Other, std::nullopt, "URL has no scheme"}));
  }
  ConsoleTokenResponse answer;
  auto exchanged = exchange_json(client, request, oauth_error_failure, [&](const JsonNode& root) {
    return read_record(root, "ConsoleTokenResponse",
                       {
                           {"access_token", read_text_into(answer.access_token)},
                           {"refresh_token", read_text_into(answer.refresh_token)},
                           {"token_type", read_text_into(answer.token_type)},
                           {"expires_in", read_int64_into(answer.expires_in)},
                       });
  });
  if (!exchanged) return Unexpected(std::move(exchanged).error());
  return answer;
}

constexpr RecoveryTexts kConsoleRecoveryTexts{
    "console-login", "jov login", "CliConsoleLoginRefreshTokenExpired", "CliConsoleLoginRefreshTokenExpired",
    "console-login refresh token has been rejected by signin service; please run 'jov login' to re-authenticate"};

// {cache_dir}/{sha1 of the session name}.json
std::filesystem::path login_cache_path(const ConsoleLoginSource& source) {
  return source.cache_dir / (sha1_hex(source.login_session) + ".json");
}

Expected<LoginTokenCache, CredentialError> load_login_token_cache(const ConsoleLoginSource& source) {
  const std::filesystem::path path = login_cache_path(source);
  const std::string shown = path.string();
  auto bytes = zib::platform::read_file(path);
  if (!bytes) {
    const bool missing = bytes.error().kind == zib::platform::IoErrorKind::NotFound;
    return Unexpected(credential_error_with_source(
        missing ? "CliConsoleLoginCacheMissing" : "CliConsoleLoginCacheLoad",
        "failed to load console-login token cache file " + shown + "; please run 'jov login' first",
        std::move(bytes).error()));
  }
  if (zib::platform::is_ascii_blank(*bytes)) {
    return Unexpected(
        credential_error("CliConsoleLoginCacheEmpty", "console-login token cache file " + shown + " was empty"));
  }
  LoginTokenCache cache;
  auto decoded = decode_json_record(*bytes, [&](const JsonNode& root) { return read_login_cache(root, cache); });
  if (!decoded) {
    return Unexpected(credential_error_with_source("CliConsoleLoginCacheUnmarshal",
                                                   "failed to unmarshal console-login token cache file " + shown,
                                                   std::move(decoded).error()));
  }
  return cache;
}

// Stores the credentials of the held access token when it is still usable.
bool apply_cached_access_token(ConsoleLoginSource& source, UtcTime now) {
  if (!source.cache) return false;
  const LoginTokenCache& cache = *source.cache;
  if (cache.expires_in <= 0) return false;
  auto issued = parse_expires_at(cache.issued_at);
  if (!issued) return false;
  const auto expires = plus_seconds(*issued, cache.expires_in);
  if (!expires || now >= minus_margin(*expires, std::chrono::seconds(60))) return false;
  const auto document = access_token_document(cache.access_token);
  if (!document) return false;
  auto access_key_id = credential_member(*document, "access_key_id");
  auto secret_access_key = credential_member(*document, "secret_access_key");
  auto session_token = credential_member(*document, "session_token");
  if (!access_key_id || !secret_access_key || !session_token) return false;
  source.slot.credentials =
      CloudCredentials{std::move(*access_key_id), std::move(*secret_access_key), std::move(*session_token), "CliProvider"};
  source.slot.expiration = *expires;
  return true;
}

Expected<void, CredentialError> refresh_console_login(ConsoleLoginSource& source, const SignInSettings& settings) {
  LoginTokenCache& cache = *source.cache;
  if (zib::platform::is_blank(cache.refresh_token)) {
    return Unexpected(credential_error("CliConsoleLoginRefreshTokenMissing",
                                       "console-login cache for login_session " + source.login_session +
                                           " does not contain refresh_token; please run 'jov login' first"));
  }
  if (zib::platform::is_blank(cache.client_id)) {
    return Unexpected(credential_error("CliConsoleLoginClientIDMissing",
                                       "console-login cache for login_session " + source.login_session +
                                           " does not contain client_id; please run 'jov login' to regenerate"));
  }
  auto url = token_url(source, settings);
  if (!url) return Unexpected(std::move(url).error());

  std::vector<std::pair<std::string, std::string>> form = {
      {"grant_type", "refresh_token"}, {"client_id", cache.client_id}, {"refresh_token", cache.refresh_token}};
  if (!zib::platform::is_blank(cache.scope)) form.emplace_back("scope", cache.scope);
  zib::platform::HttpRequest request;
  request.method = "POST";
  request.url = std::move(*url);
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = encode_www_form(form);
  const auto client = make_client(settings.limit(std::chrono::seconds(30)));
  auto outcome = run_attempts<ConsoleTokenResponse>(
      3, [&] { return refresh_attempt(client, request); }, oauth_retryable, oauth_backoff, settings);
  if (!outcome) {
    HttpFailure failure = std::move(outcome).error();
    if (is_invalid_grant(failure)) {
      return Unexpected(credential_error_with_source(
          "CliConsoleLoginInvalidGrant", "console-login authorization server rejected the refresh token",
          std::move(failure)));
    }
    return Unexpected(credential_error_with_source(
        "CliConsoleLoginRefreshTokenFailed",
        "failed to refresh console-login access token; please run 'jov login' to re-authenticate", std::move(failure)));
  }
  const ConsoleTokenResponse& answer = *outcome;
  if (zib::platform::is_blank(answer.access_token) || answer.expires_in <= 0) {
    return Unexpected(credential_error("CliConsoleLoginAccessTokenInvalid",
                                       "console-login refresh response did not include a valid access_token and "
                                       "expires_in"));
  }
  auto parsed = parse_json_tree(answer.access_token);
  if (!parsed) {
    return Unexpected(credential_error_with_source("CliConsoleLoginAccessTokenInvalid", std::string(kUnparsableToken),
                                                   std::move(parsed).error()));
  }
  // Apply to a copy first, so that an unusable answer leaves the held
  // record as it was.
  LoginTokenCache updated = cache;
  updated.access_token = std::move(*parsed);
  if (!zib::platform::is_blank(answer.refresh_token)) updated.refresh_token = answer.refresh_token;
  updated.issued_at = format_rfc3339_seconds(settings.now());
  updated.expires_in = answer.expires_in;
  if (!zib::platform::is_blank(answer.token_type)) updated.token_type = answer.token_type;
  std::optional<LoginTokenCache> previous = std::move(source.cache);
  source.cache = std::move(updated);
  if (!apply_cached_access_token(source, settings.now())) {
    source.cache = std::move(previous);
    return Unexpected(credential_error("CliConsoleLoginAccessTokenInvalid", std::string(kUnparsableToken)));
  }
  return {};
}

}  // namespace

Expected<CloudCredentials, CredentialError> fetch_console_login(ConsoleLoginSource& source,
                                                                const SignInSettings& settings) {
  if (slot_fresh(source.slot, settings.now(), std::chrono::seconds(60))) return *source.slot.credentials;
  if (!source.cache) {
    auto loaded = load_login_token_cache(source);
    if (!loaded) return Unexpected(std::move(loaded).error());
    source.cache = std::move(*loaded);
  }
  if (!apply_cached_access_token(source, settings.now())) {
    auto refreshed = refresh_with_recovery<LoginTokenCache>(
        source.cache, kConsoleRecoveryTexts, [&] { return refresh_console_login(source, settings); },
        [&] { return load_login_token_cache(source); },
        [&] { return apply_cached_access_token(source, settings.now()); });
    if (!refreshed) return Unexpected(std::move(refreshed).error());
  }
  if (!source.slot.credentials) {
    return Unexpected(credential_error("CliConsoleLoginAccessTokenInvalid",
                                       "console-login provider did not produce credentials"));
  }
  return *source.slot.credentials;
}

}  // namespace horvanteel::auth
