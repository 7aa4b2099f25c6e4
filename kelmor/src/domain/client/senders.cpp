#include "kelmor/src/domain/client/senders.hpp"

#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr const char* kNoRecordedToken = "OAuth request did not record its Access Token";

// Refreshes after the 401 of the first run; an error ends the call.
std::optional<KelmorClientError> refresh_after_unauthorized(const TokenManager& manager,
                                                            const AuthorizedResponse& response) {
  if (!response.sent_access_token) return KelmorClientError::invalid_response(kNoRecordedToken);
  // The new token is not used here: each attempt of the next run takes the
  // token the store now holds.
  if (auto refreshed = force_refresh(manager, response.sent_access_token); !refreshed) {
    return KelmorClientError::auth(refreshed.error());
  }
  return std::nullopt;
}

// What a 401 means outside OAuth mode: the service error of that answer,
// its error body read when `read_error_body` (streamed reads never read it).
KelmorClientError unauthorized_service_error(const KelmorClient& client, const AuthorizedResponse& response,
                                             bool read_error_body) {
  auto refused = parse_fep_error_response(client, response.status, response.headers,
                                          read_error_body ? std::string_view(response.body) : std::string_view(),
                                          response.sensitive_values);
  return refused ? std::move(*refused) : KelmorClientError::invalid_response("unexpected 401 answer");
}

}  // namespace

OperationStatus send_with_oauth_refresh(const KelmorClient& client, const KelmorRequest& request,
                                        ResponseStep& step, bool read_error_body) {
  RetryOutcome first = send_with_retry(client, request, step);
  if (auto* failed = std::get_if<KelmorClientError>(&first)) return platform::Unexpected(std::move(*failed));
  auto* unauthorized = std::get_if<Unauthorized>(&first);
  if (!unauthorized) return {};
  const TokenManager* manager = client.token_manager();
  if (!manager) return platform::Unexpected(unauthorized_service_error(client, unauthorized->response, read_error_body));
  if (auto failed = refresh_after_unauthorized(*manager, unauthorized->response)) {
    return platform::Unexpected(std::move(*failed));
  }
  RetryOutcome again = send_with_retry(client, request, step);
  if (auto* failed = std::get_if<KelmorClientError>(&again)) return platform::Unexpected(std::move(*failed));
  if (auto* still = std::get_if<Unauthorized>(&again)) {
    return platform::Unexpected(
        unauthorized_after_refresh_error(client, still->response.headers, still->response.sensitive_values));
  }
  return {};
}

KelmorRequest json_request(JsonCall call) {
  KelmorRequest request;
  request.method = std::move(call.method);
  request.path = std::move(call.path);
  request.query = std::move(call.query);
  request.headers = std::move(call.headers);
  if (call.json_body) {
    request.body = std::move(call.json_body);
    request.content_type = "application/json";
  }
  request.retry_safe = false;
  return request;
}

platform::Expected<KelmorResponseMeta, KelmorClientError> send_expect_empty(const KelmorClient& client,
                                                                           const KelmorRequest& request) {
  EmptyResponseStep step;
  if (auto sent = send_with_oauth_refresh(client, request, step); !sent) return platform::Unexpected(sent.error());
  return step.take_result();
}

platform::Expected<AuthorizedResponse, KelmorClientError> send_raw(const KelmorClient& client,
                                                                  const KelmorRequest& request) {
  auto run = [&]() -> platform::Expected<AuthorizedResponse, KelmorClientError> {
    RawResponseStep step(request.method == "HEAD");
    RetryOutcome outcome = send_with_retry(client, request, step, RetryVariant::Raw);
    if (auto* failed = std::get_if<KelmorClientError>(&outcome)) return platform::Unexpected(std::move(*failed));
    return step.take_result();
  };
  auto first = run();
  const TokenManager* manager = client.token_manager();
  if (!first || first->status != 401 || !manager) return first;
  if (auto failed = refresh_after_unauthorized(*manager, *first)) return platform::Unexpected(std::move(*failed));
  auto again = run();
  if (again && again->status == 401) {
    return platform::Unexpected(unauthorized_after_refresh_error(client, again->headers, again->sensitive_values));
  }
  return again;
}

std::optional<QueryPairs> query_or_none(QueryPairs pairs) {
  if (pairs.empty()) return std::nullopt;
  return pairs;
}

}  // namespace zib::kelmor::domain
