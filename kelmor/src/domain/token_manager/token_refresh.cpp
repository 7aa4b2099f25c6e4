/*
 * Decides which Access Token a request may carry and renews a stored one when it has run out or
 * was rejected. access_token_for_attempt first checks the stored token without a lock; if that is
 * not usable, refresh_if_needed takes the refresh lock, reads the file again and sends the grant
 * just when the token is still unfit. The answer passes through credentials_from_token_response
 * before it is saved. The credentials file is the shared state, and it is read once more after the
 * request, because it may have changed while the request was out.
 */
#include "kelmor/src/domain/token_manager/token_refresh.hpp"

#include <algorithm>
#include <thread>
#include <vector>

#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/domain/oauth/oauth_client_id.hpp"
#include "kelmor/src/domain/token_manager/refresh_lock.hpp"
#include "kelmor/src/domain/types/read_record.hpp"
#include "kelmor/src/domain/types/request_bodies.hpp"
#include "platform/http_retry/retry_loop.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/format.hpp"
#include "platform/time/parse.hpp"

namespace zib::kelmor::domain {
namespace {

// Upper bound on the configured retry count, applied in refresh_access_token.
constexpr std::uint32_t kMaxRefreshRetries = 10;
constexpr std::chrono::seconds kMaxRefreshDelay{30};
// Fits std::int64_t, so a lifetime that passes this bound keeps its value in the signed cast of
// expires_at_from_expires_in.
constexpr std::uint64_t kLargestLifetime = 9'223'372'036'854'775ULL;
constexpr std::string_view kRefreshFailed = "OAuth Token refresh failed";

// The request id goes between the message and the login hint, as in "... revoked (RequestId: abc);
// run jov-kelmor auth login", and is left out when the answer had none.
agent::CliError login_required_with_request_id(std::string_view message, const std::optional<std::string>& id) {
  std::string suffix = id ? " (RequestId: " + *id + ")" : std::string();
  return agent::CliError::auth_failed("[login_required] " + std::string(message) + suffix +
                                      "; run jov-kelmor auth login");
}

// Sorts failures into passing and final ones. Of the transport errors, timeouts and failed
// connects are tried again. For an OAuth error the code outranks the status: "invalid_grant" is
// final even with status 503, while "server_error" is retried even with 400. A code in neither
// group falls back to the status, so an unknown code is retried with 429 and final with 400. A
// success answer that could not be read is final.
bool is_retryable_refresh_failure(const OAuthFailure& failure) {
  if (const auto* transport = std::get_if<OAuthTransportFailure>(&failure)) {
    return transport->error.kind == platform::HttpErrorKind::Timeout ||
           transport->error.kind == platform::HttpErrorKind::Connect;
  }
  const auto* answer = std::get_if<OAuthErrorResponse>(&failure);
  if (!answer) return false;
  const std::string& code = answer->error;
  if (code == "server_error" || code == "temporarily_unavailable") return true;
  static const std::vector<std::string> kFinal = {"invalid_request", "invalid_client", "invalid_grant",
                                                  "invalid_scope", "unauthorized_client", "unsupported_grant_type",
                                                  "unsupported_response_type", "access_denied"};
  if (std::find(kFinal.begin(), kFinal.end(), code) != kFinal.end()) return false;
  return answer->status == 429 || answer->status >= 500;
}

std::chrono::milliseconds refresh_retry_delay(const OAuthFailure& failure, std::uint32_t attempt) {
  std::chrono::milliseconds delay;
  const auto* answer = std::get_if<OAuthErrorResponse>(&failure);
  if (answer && answer->retry_after) {
    // The cap is applied while the value is still an unsigned count; a huge Retry-After converted
    // first could overflow the duration.
    delay = std::chrono::seconds(std::min<std::uint64_t>(*answer->retry_after, kMaxRefreshDelay.count()));
  } else {
    // Doubles from 200 ms: attempt 1 waits 400 ms, attempt 7 waits 25,600 ms, and attempt 8 would
    // wait 51,200 ms but is cut to 30 seconds below. Capping the shift at 16 keeps the product in
    // range for large attempt numbers.
    delay = std::chrono::milliseconds(200LL << std::min<std::uint32_t>(attempt, 16));
  }
  return std::min<std::chrono::milliseconds>(delay, kMaxRefreshDelay);
}

// One token request: the granted tokens, or why there are none.
using RefreshOutcome = platform::Expected<TokenResponse, OAuthFailure>;

RefreshOutcome request_refreshed_token(const OAuthEndpointClient& client, const std::string& refresh_token,
                                       const std::string& client_id) {
  auto answer = post_oauth_form(client, "v1/oauth/token", write_form(RefreshTokenForm{refresh_token, client_id}));
  if (!answer) return platform::Unexpected(OAuthFailure(answer.error()));
  // Redirects count as refusals too, since just 2xx answers are read as tokens.
  if (answer->status < 200 || answer->status > 299) {
    OAuthFailure refused = parse_oauth_error_response(answer->status, answer->headers, answer->body);
    return platform::Unexpected(std::move(refused));
  }
  auto token = read_json_record<TokenResponse>(answer->body);
  // Becomes OAuthInvalidResponse, which is_retryable_refresh_failure treats as final, so an
  // unreadable success answer ends the attempts.
  if (!token) return platform::Unexpected(OAuthFailure(OAuthInvalidResponse{"response JSON does not match contract"}));
  return std::move(*token);
}

// Sends the token request up to `retries` more times while it fails in a
// way worth another try, after refresh_retry_delay. The waits are plain
// sleeps: a shutdown request neither cuts them short nor stops the retries.
RefreshOutcome run_refresh_attempts(const OAuthEndpointClient& client, const std::string& refresh_token,
                                    const std::string& client_id, std::uint32_t retries) {
  platform::RetryPlan<RefreshOutcome> plan;
  // Counts tries after the first: 3 allows up to four requests.
  plan.max_retries = retries;
  plan.attempt = [&](const platform::AttemptTurn&) {
    return request_refreshed_token(client, refresh_token, client_id);
  };
  plan.retry_delay = [](const RefreshOutcome& outcome,
                        std::uint32_t index) -> std::optional<std::chrono::milliseconds> {
    // A granted token ends the loop in the same way as a final failure: no delay means no further
    // try.
    if (outcome || !is_retryable_refresh_failure(outcome.error())) return std::nullopt;
    return refresh_retry_delay(outcome.error(), index);
  };
  plan.pacing.wait = [](std::chrono::milliseconds delay) {
    std::this_thread::sleep_for(delay);
    return false;
  };
  plan.pacing.stop_requested = [] { return false; };
  return platform::run_retry_loop(plan);
}

// Removes the profile's OAuth entry when it still holds the refresh token
// the server refused; a newer one written meanwhile stays.
platform::Expected<void, agent::CliError> discard_rejected_oauth_credentials(const TokenManager& manager,
                                                                             const std::string& sent_refresh_token) {
  // Reads the file anew instead of relying on the record loaded before the request, which may be
  // out of date by now.
  auto file = infra::read_credentials_file(manager.credentials_path);
  if (!file) return platform::Unexpected(file.error());
  auto stored = infra::read_credentials_profile(*file, manager.profile, manager.credentials_path);
  if (!stored) return platform::Unexpected(stored.error());
  // An absent refresh token compares unequal as well, so an entry already removed counts as
  // success and the file is not rewritten.
  if (stored->refresh_token != sent_refresh_token) return {};
  infra::remove_kelmor_oauth_credentials(*file, manager.profile);
  return infra::save_credentials_file(*file, manager.credentials_path);
}

// Runs of separators collapse: "a  b\n" gives {"a", "b"}. A blank scope gives an empty list, which
// credentials_from_token_response refuses.
std::vector<std::string> scope_words(std::string_view scope) {
  std::vector<std::string> words;
  std::string current;
  for (char c : scope) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      if (!current.empty()) words.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // collected.
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

bool is_bearer(std::string_view type) { return platform::ascii_iequals(type, "bearer"); }

}  // namespace

agent::CliError invalid_oauth_response(std::string_view reason) {
  return agent::CliError::validation("invalid OAuth response: " + std::string(reason));
}

// Three outcomes: a token, an empty optional when a refresh is called for, and an error when
// expires_at cannot be parsed. With the 60-second margin, a token that expires in 45 seconds comes
// back empty; without the margin it is returned.
CliResult<std::optional<std::string>> usable_access_token(const infra::StoredOAuthCredentials& stored,
                                                          bool with_margin) {
  if (platform::is_absent_or_blank(stored.access_token)) return std::optional<std::string>();
  // Without a stored expiry the token counts as usable, so it is replaced after a rejection, not
  // by the clock.
  if (!stored.expires_at) return stored.access_token;
  auto expires = platform::parse_rfc3339(*stored.expires_at);
  if (!expires) {
    return platform::Unexpected(agent::CliError::validation("OAuth credentials contain an invalid expires_at"));
  }
  auto deadline = std::chrono::system_clock::now() + (with_margin ? kAccessTokenMargin : std::chrono::seconds(0));
  if (*expires > deadline) return stored.access_token;
  return std::optional<std::string>();
}

// An expired or blank token gives an empty optional, not an error; errors come from an unreadable
// expires_at.
CliResult<std::optional<UsableToken>> usable_access_token_or_expired(const infra::StoredOAuthCredentials& stored,
                                                                     bool with_margin) {
  auto token = usable_access_token(stored, with_margin);
  if (!token) return platform::Unexpected(token.error());
  if (!*token) return std::optional<UsableToken>();
  return std::optional<UsableToken>(UsableToken{**token, non_blank_text(stored.user_id)});
}

CliResult<std::string> expires_at_from_expires_in(std::uint64_t seconds) {
  if (seconds > kLargestLifetime) return platform::Unexpected(invalid_oauth_response("Token lifetime is too large"));
  // Cut to whole seconds, so the stored expiry can lie up to a second early but not late.
  auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  // Dates past year 9999 cannot be written as RFC 3339.
  constexpr std::int64_t kLastRepresentable = 253402300799;  // 9999-12-31T23:59:59Z
  std::int64_t now_seconds = now.time_since_epoch().count();
  // Compares with the room left instead of adding first, so the sum cannot overflow. With the
  // clock at 1,700,000,000 the room is 251,702,300,799 seconds; a lifetime of 3600 passes and
  // gives the instant 1,700,003,600.
  if (static_cast<std::uint64_t>(kLastRepresentable - now_seconds) < seconds) {
    return platform::Unexpected(invalid_oauth_response("Token expiry is outside the supported range"));
  }
  return platform::format_rfc3339(now + std::chrono::seconds(static_cast<std::int64_t>(seconds)));
}

CliResult<infra::StoredOAuthCredentials> credentials_from_token_response(const TokenResponse& answer,
                                                                         const std::string& instance_id,
                                                                         const std::optional<std::string>& user_id,
                                                                         const std::string& auth_endpoint,
                                                                         std::string_view instance_mismatch_text) {
  // Both tokens are required. An answer without a new refresh token is refused; the old one is not
  // carried over.
  if (platform::is_absent_or_blank(answer.access_token) || platform::is_absent_or_blank(answer.refresh_token)) {
    return platform::Unexpected(invalid_oauth_response("Token response omitted a required token"));
  }
  if (!is_bearer(answer.token_type) || answer.expires_in == 0) {
    return platform::Unexpected(invalid_oauth_response("Token response has an invalid token_type or expires_in"));
  }
  // The caller words this error, because what the Instance is compared with depends on the caller.
  if (answer.instance_id != instance_id) return platform::Unexpected(invalid_oauth_response(instance_mismatch_text));
  std::vector<std::string> scope = scope_words(answer.scope);
  if (scope.empty()) return platform::Unexpected(invalid_oauth_response("Token response scope is empty"));
  auto expires_at = expires_at_from_expires_in(answer.expires_in);
  if (!expires_at) return platform::Unexpected(expires_at.error());
  infra::StoredOAuthCredentials stored;
  stored.access_token = answer.access_token;
  stored.refresh_token = answer.refresh_token;
  stored.expires_at = *expires_at;
  // The answer's spelling was compared without regard to case, so "bearer" is stored as "Bearer".
  stored.token_type = "Bearer";
  stored.scope = std::move(scope);
  stored.instance_id = instance_id;
  stored.user_id = non_blank_text(answer.user_id);
  // An answer that names no user keeps the id the caller already had.
  if (!stored.user_id) stored.user_id = user_id;
  stored.auth_endpoint = auth_endpoint;
  return stored;
}

namespace {

// The caller holds the refresh lock; `stored` was read under it.
CliResult<std::string> refresh_access_token(const infra::StoredOAuthCredentials& stored, const TokenManager& manager) {
  // The required fields are checked before the request goes out. A grant can replace the refresh
  // token on the server, so an entry whose renewed form could not be built must fail while its old
  // token is still unspent.
  auto require = [](const std::optional<std::string>& value, std::string_view name) -> std::optional<agent::CliError> {
    if (platform::is_absent_or_blank(value)) {
      return login_required_error("OAuth credentials cannot refresh without stored " + std::string(name));
    }
    return std::nullopt;
  };
  if (auto missing = require(stored.refresh_token, "refresh_token")) return platform::Unexpected(*missing);
  const std::string client_id = resolve_oauth_client_id();
  if (auto missing = require(stored.instance_id, "instance_id")) return platform::Unexpected(*missing);
  if (auto missing = require(stored.auth_endpoint, "auth_endpoint")) return platform::Unexpected(*missing);
  const std::string& refresh_token = *stored.refresh_token;
  const std::optional<std::string> kept_user_id = non_blank_text(stored.user_id);

  auto client = new_oauth_endpoint_client(*stored.auth_endpoint, manager.http_settings, agent::new_request_tracker());
  if (!client) return platform::Unexpected(oauth_failure_to_cli_error(client.error(), kRefreshFailed));

  // Unset gives 3 retries, 50 is cut to 10, and 0 leaves a single request. The requests and the
  // sleeps between them run under the refresh lock, so higher values also lengthen the wait of
  // other callers for this profile.
  const std::uint32_t retries =
      std::min(manager.http_settings.max_retry_count.value_or(3), kMaxRefreshRetries);
  const RefreshOutcome outcome = run_refresh_attempts(*client, refresh_token, client_id, retries);
  if (!outcome) {
    const OAuthFailure& final_failure = outcome.error();
    const auto* answer = std::get_if<OAuthErrorResponse>(&final_failure);
    // The one failure that removes stored tokens: the server will not accept this refresh token
    // again, so keeping it would repeat the refusal. Other failures leave the file as it is. If
    // the removal fails, its error is returned in place of the login hint.
    if (answer && answer->error == "invalid_grant") {
      if (auto discarded = discard_rejected_oauth_credentials(manager, refresh_token); !discarded) {
        return platform::Unexpected(discarded.error());
      }
      return platform::Unexpected(
          login_required_with_request_id("Refresh Token is invalid, expired, or revoked", answer->request_id));
    }
    return platform::Unexpected(oauth_failure_to_cli_error(final_failure, kRefreshFailed));
  }
  const TokenResponse& granted = *outcome;
  // The Instance comes from the stored record, so a refresh cannot move the profile to another
  // one. The endpoint is stored as the client's base URL.
  auto renewed =
      credentials_from_token_response(granted, *stored.instance_id, kept_user_id, client->base_url.to_string(),
                                      "Token response instance_id does not match stored credentials");
  if (!renewed) return platform::Unexpected(renewed.error());
  // The record is put into a fresh copy of the file, so changes made during the request, such as
  // to other profiles, are not overwritten with older data.
  auto file = infra::read_credentials_file(manager.credentials_path);
  if (!file) return platform::Unexpected(file.error());
  // A logout or a new sign-in while the request was out wins: the answer is
  // stored only over the very tokens it renews.
  auto current = infra::read_credentials_profile(*file, manager.profile, manager.credentials_path);
  if (!current) return platform::Unexpected(current.error());
  // On a mismatch the granted tokens are dropped and the newer state of the file stays.
  if (current->refresh_token != refresh_token) {
    return platform::Unexpected(
        login_required_error("OAuth credentials were replaced or removed while they were being refreshed"));
  }
  if (auto stored_ok = infra::store_kelmor_credentials(*file, manager.profile, *renewed); !stored_ok) {
    return platform::Unexpected(stored_ok.error());
  }
  if (auto saved = infra::save_credentials_file(*file, manager.credentials_path); !saved) {
    return platform::Unexpected(saved.error());
  }
  // Reached after the save has succeeded, so the token handed out belongs to the refresh token now
  // on disk.
  return granted.access_token;
}

}  // namespace

// The stored tokens are read after the lock is taken, because another holder may have renewed them
// during the wait. The lock lasts until return, so it also covers the request and the save in
// refresh_access_token.
CliResult<std::string> refresh_if_needed(const TokenManager& manager,
                                         const std::optional<std::string>& rejected_token) {
  auto lock = acquire_refresh_lock(manager.credentials_path, manager.profile);
  if (!lock) return platform::Unexpected(lock.error());
  auto stored = load_stored_oauth_credentials(manager.credentials_path, manager.profile);
  if (!stored) return platform::Unexpected(stored.error());
  // A stored token equal to the rejected one is refreshed whatever its expiry says. If it differs,
  // someone else has renewed it since.
  if (!(rejected_token && stored->access_token == rejected_token)) {
    // After a rejection the margin is waived. A different stored token with 30 seconds left is
    // returned, while the same token with no rejection given is refreshed.
    auto usable = usable_access_token(*stored, !rejected_token.has_value());
    if (!usable) return platform::Unexpected(usable.error());
    if (*usable) return **usable;
  }
  return refresh_access_token(*stored, manager);
}

// Despite the name, no request is sent when the stored token differs from the rejected one and has
// not expired; that token is returned. An environment token has no refresh token to renew it with,
// so it ends in an error.
CliResult<std::string> force_refresh(const TokenManager& manager, const std::optional<std::string>& rejected_token) {
  if (!manager.stored) {
    return platform::Unexpected(
        login_required_error("environment OAuth credentials cannot be refreshed; provide a new Access Token"));
  }
  return refresh_if_needed(manager, rejected_token);
}

// The file is read for every call in stored mode, so tokens renewed by another process are picked
// up. The common case returns without touching the refresh lock.
CliResult<std::string> access_token_for_attempt(const TokenManager& manager) {
  if (!manager.stored) {
    if (manager.environment_token) return *manager.environment_token;
    return platform::Unexpected(login_required_error("environment Access Token is missing"));
  }
  auto stored = load_stored_oauth_credentials(manager.credentials_path, manager.profile);
  if (!stored) return platform::Unexpected(stored.error());
  auto usable = usable_access_token(*stored, true);
  if (!usable) return platform::Unexpected(usable.error());
  if (*usable) return **usable;
  // No rejected token is passed, so the recheck under the lock uses the same margin as the one
  // above.
  return refresh_if_needed(manager, std::nullopt);
}

}  // namespace zib::kelmor::domain
