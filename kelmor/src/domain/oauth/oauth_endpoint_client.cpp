/*
 * Sets up the HTTP client for the OAuth authorization server, posts forms to it and maps failures
 * to command errors. post_oauth_form does not judge the status of an answer;
 * parse_oauth_error_response is the separate step that turns one into an OAuthErrorResponse. That
 * type and the transport and invalid-response failures make up OAuthFailure, which
 * oauth_failure_to_cli_error converts. The request tracker is shared through the client and notes
 * how an exchange ended.
 */
#include "kelmor/src/domain/oauth/oauth_endpoint_client.hpp"

#include <cctype>
#include <charconv>

#include "agent/request_id.hpp"
#include "infra/user_agent/user_agent.hpp"
#include "kelmor/src/domain/http/endpoint.hpp"
#include "kelmor/src/domain/http/unsigned_decimal.hpp"
#include "kelmor/src/domain/types/error_bodies.hpp"
#include "kelmor/src/domain/types/read_record.hpp"
#include "kelmor/src/domain/types/request_bodies.hpp"
#include "platform/http/proxy.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr std::string_view kBodyTooLarge = "response body exceeded 1 MiB";

// Limits a code from the server to 1 to 64 letters, digits, ".", "_" or "-", because an accepted
// code is copied into the CliError message.
bool valid_error_code(std::string_view code) {
  if (code.empty() || code.size() > 64) return false;
  for (unsigned char c : code) {
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace

platform::Expected<OAuthEndpointClient, OAuthFailure> new_oauth_endpoint_client(
    std::string_view auth_endpoint, const KelmorHttpSettings& settings,
    std::shared_ptr<agent::RequestIdTracker> tracker) {
  auto url = infra::parse_normalized_url(normalize_endpoint_text(auth_endpoint));
  if (!url) return platform::Unexpected(OAuthFailure(OAuthInvalidResponse{"auth endpoint must be an absolute URL"}));
  if (!url->username.empty() || !url->password.empty() || url->query || url->fragment) {
    return platform::Unexpected(
        OAuthFailure(OAuthInvalidResponse{"auth endpoint cannot contain userinfo, query, or fragment"}));
  }
  if (!(url->scheme == "https" || (url->scheme == "http" && platform::is_loopback_host(url->host)))) {
    return platform::Unexpected(
        OAuthFailure(OAuthInvalidResponse{"auth endpoint must use HTTPS; HTTP is allowed only for loopback tests"}));
  }
  // By the usual rules for relative URLs, a joined path replaces what follows the base's last "/".
  // Without the added slash, joining "token" to "/oauth" would lose "oauth".
  if (url->path.empty() || url->path.back() != '/') url->path += "/";
  platform::HttpClientOptions options;
  options.user_agent = infra::user_agent(settings.user_agent_name);
  // value_or replaces only absent settings, so a configured zero is passed on as zero. The request
  // timeout is applied as the read timeout.
  options.connect_timeout = std::chrono::seconds(settings.connect_timeout.value_or(kDefaultConnectTimeoutSeconds));
  options.read_timeout = std::chrono::seconds(settings.request_timeout.value_or(kDefaultRequestTimeoutSeconds));
  options.max_connections = static_cast<std::size_t>(settings.max_connections.value_or(kDefaultMaxConnections));
  return OAuthEndpointClient{std::move(*url), std::make_shared<platform::HttpClient>(options), std::move(tracker)};
}

platform::Expected<infra::NormalizedUrl, OAuthFailure> oauth_endpoint_url(const infra::NormalizedUrl& base, std::string_view relative) {
  auto joined = infra::join_url(base, relative);
  if (!joined) return platform::Unexpected(OAuthFailure(OAuthInvalidResponse{"failed to construct OAuth endpoint URL"}));
  return std::move(*joined);
}

platform::Expected<OAuthAnswer, OAuthFailure> post_oauth_form(const OAuthEndpointClient& client,
                                                              std::string_view relative_path, std::string form) {
  auto url = oauth_endpoint_url(client.base_url, relative_path);
  if (!url) return platform::Unexpected(url.error());
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url->to_string();
  request.headers.emplace_back("content-type", std::string(kFormContentType));
  request.body = std::move(form);
  // The form goes only to the endpoint that was checked, not on to wherever a redirect points.
  request.follow_redirects = false;
  OAuthAnswer answer;
  bool too_large = false;
  auto head = client.http->send_streaming(request, [&](std::string_view chunk) -> platform::Expected<void, std::string> {
    // Checked before appending, so the stored body never exceeds the limit: exactly 1,048,576
    // bytes are accepted, one more stops the transfer.
    if (answer.body.size() + chunk.size() > kMaxOAuthBody) {
      too_large = true;
      return platform::Unexpected(std::string(kBodyTooLarge));
    }
    answer.body.append(chunk);
    return {};
  });
  // Tested before head, since the callback's own stop can also appear there as an error. This
  // order reports an oversized body as an invalid response, not as a transport failure.
  if (too_large) return platform::Unexpected(OAuthFailure(OAuthInvalidResponse{std::string(kBodyTooLarge)}));
  if (!head) {
    // An error that carries a status is not recorded as a missing response.
    if (!head.error().status) client.request_tracker->record_no_response();
    return platform::Unexpected(OAuthFailure(OAuthTransportFailure{head.error()}));
  }
  answer.status = static_cast<std::uint16_t>(head->status);
  answer.headers = platform::with_lower_case_names(head->headers);
  auto id = answer.headers.get("x-request-id");
  // A request id that is absent or not visible text is recorded as none, but the outcome is still
  // recorded, with 200 to 299 as success.
  bool usable = id && is_visible_text(*id);
  client.request_tracker->record_request_id(usable ? std::optional<std::string_view>(*id) : std::nullopt,
                                            answer.status >= 200 && answer.status <= 299);
  return answer;
}

// Builds an error from whatever the answer offers. A body that does not parse leaves the code
// empty, which valid_error_code refuses, and the status then picks one: 503 gives
// "temporarily_unavailable", 500 "server_error" and 404 "invalid_response". The test for 429 and
// 503 must precede the 5xx range, or 503 would become a server error.
OAuthErrorResponse parse_oauth_error_response(std::uint16_t status, const platform::HttpHeaders& headers,
                                              std::string_view body) {
  OAuthErrorResponse error;
  error.status = status;
  auto parsed = read_json_record<OAuthErrorBody>(body);
  std::string_view code = parsed ? platform::trim_ascii_whitespace(parsed->error) : std::string_view();
  if (valid_error_code(code)) {
    error.error = std::string(code);
  } else if (status == 429 || status == 503) {
    error.error = "temporarily_unavailable";
  } else if (status >= 500 && status <= 599) {
    error.error = "server_error";
  } else {
    error.error = "invalid_response";
  }
  if (parsed && parsed->request_id) error.request_id = agent::sanitize_request_id(*parsed->request_id);
  // The id in the body takes precedence; the header is read only while none is set.
  if (!error.request_id) {
    if (auto header = headers.get("x-request-id"); header && is_visible_text(*header)) {
      error.request_id = agent::sanitize_request_id(*header);
    }
  }
  if (auto retry = headers.get("retry-after"); retry && is_visible_text(*retry)) {
    // Only the form in seconds is understood; a Retry-After date does not parse and leaves the
    // field empty.
    error.retry_after = parse_unsigned_decimal(*retry);
  }
  if (parsed) error.interval = parsed->interval;
  return error;
}

// The code, not the status, picks the kind of error. A 429 without a usable code reads "HTTP 429
// [temporarily_unavailable]" followed by the action, and becomes rate_limited. A code not listed
// here, "invalid_response" included, ends as auth_failed.
agent::CliError oauth_error_to_cli_error(const OAuthErrorResponse& error, std::string_view action) {
  std::string message = "HTTP " + std::to_string(error.status) + " [" + error.error + "] " + std::string(action);
  if (error.request_id) message += " (RequestId: " + *error.request_id + ")";
  const std::string& code = error.error;
  if (code == "server_error") return agent::CliError::unknown(std::move(message));
  if (code == "invalid_request" || code == "invalid_scope" || code == "unsupported_grant_type" ||
      code == "unsupported_response_type") {
    return agent::CliError::validation(std::move(message));
  }
  if (code == "temporarily_unavailable") return agent::CliError::rate_limited(std::move(message));
  return agent::CliError::auth_failed(std::move(message));
}

agent::CliError oauth_failure_to_cli_error(const OAuthFailure& failure, std::string_view action) {
  if (const auto* answer = std::get_if<OAuthErrorResponse>(&failure)) return oauth_error_to_cli_error(*answer, action);
  if (const auto* transport = std::get_if<OAuthTransportFailure>(&failure)) return agent::CliError::http(transport->error);
  // std::get throws on any other alternative, so a type added to OAuthFailure needs its own branch
  // above.
  return agent::CliError::validation("invalid OAuth response: " + std::get<OAuthInvalidResponse>(failure).message);
}

}  // namespace zib::kelmor::domain
