#pragma once

// The HTTP client of the drive's OAuth authorization server and the routines
// every exchange with it shares: joining paths below the auth endpoint,
// bounded body reading, error answers, and request-id recording.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "agent/error.hpp"
#include "agent/request_tracker.hpp"
#include "kelmor/src/domain/http/header_map.hpp"
#include "kelmor/src/domain/http/http_settings.hpp"
#include "infra/client_core/normalized_url.hpp"
#include "platform/base/expected.hpp"
#include "platform/http/http_client.hpp"

namespace zib::kelmor::domain {

inline constexpr std::size_t kMaxOAuthBody = 1'048'576;

struct OAuthErrorResponse {
  std::optional<std::uint64_t> interval;
  std::optional<std::uint64_t> retry_after;
  std::string error;
  std::optional<std::string> request_id;
  std::uint16_t status = 0;
};

struct OAuthTransportFailure {
  platform::HttpError error;
};

struct OAuthInvalidResponse {
  std::string message;
};

using OAuthFailure = std::variant<OAuthTransportFailure, OAuthInvalidResponse, OAuthErrorResponse>;

struct OAuthEndpointClient {
  infra::NormalizedUrl base_url;  // path ends with "/"
  std::shared_ptr<platform::HttpClient> http;  // follows no redirects
  std::shared_ptr<agent::RequestIdTracker> request_tracker;
};

platform::Expected<OAuthEndpointClient, OAuthFailure> new_oauth_endpoint_client(
    std::string_view auth_endpoint, const KelmorHttpSettings& settings,
    std::shared_ptr<agent::RequestIdTracker> tracker);

platform::Expected<infra::NormalizedUrl, OAuthFailure> oauth_endpoint_url(const infra::NormalizedUrl& base, std::string_view relative);

// A complete answer of the authorization server, its body bounded.
struct OAuthAnswer {
  std::uint16_t status = 0;
  platform::HttpHeaders headers;
  std::string body;
};

// POSTs a form below the auth endpoint and reads the answer (at most 1 MiB),
// recording the request id; a send error is a transport failure.
platform::Expected<OAuthAnswer, OAuthFailure> post_oauth_form(const OAuthEndpointClient& client,
                                                              std::string_view relative_path, std::string form);

OAuthErrorResponse parse_oauth_error_response(std::uint16_t status, const platform::HttpHeaders& headers,
                                              std::string_view body);

// "invalid OAuth response: {}", the kind HTTP, or the error answer's own
// error with `action` ("OAuth authorization failed" or "OAuth Token refresh
// failed") in the message.
agent::CliError oauth_error_to_cli_error(const OAuthErrorResponse& error, std::string_view action);
agent::CliError oauth_failure_to_cli_error(const OAuthFailure& failure, std::string_view action);

}  // namespace zib::kelmor::domain
