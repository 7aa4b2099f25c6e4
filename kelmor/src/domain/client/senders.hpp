#pragma once

// The senders every drive operation goes through: the retry loop wrapped in
// the 401 rule (in OAuth mode one forced token refresh and one more run of
// the loop; in the signing modes the 401 is an ordinary service error), for
// JSON answers, body-less answers and raw answers.

#include <optional>
#include <string>
#include <utility>

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/client/response_steps.hpp"
#include "kelmor/src/domain/client/retried_send.hpp"
#include "kelmor/src/domain/http/endpoint.hpp"

namespace zib::kelmor::domain {

using OperationStatus = platform::Expected<void, KelmorClientError>;

// Runs the loop with `step`; on a 401 applies the rule above. On success the
// result is in the step.
OperationStatus send_with_oauth_refresh(const KelmorClient& client, const KelmorRequest& request,
                                        ResponseStep& step, bool read_error_body = true);

// A request whose successful answer is a JSON record. `json_body` is the
// body already written (content type "application/json").
struct JsonCall {
  std::string method;
  std::string path;  // identifiers inserted as they are
  std::optional<QueryPairs> query;
  std::optional<std::string> json_body;
  platform::HttpHeaders headers;
};

KelmorRequest json_request(JsonCall call);

template <typename T>
platform::Expected<T, KelmorClientError> send_json_request(const KelmorClient& client, JsonCall call) {
  const KelmorRequest request = json_request(std::move(call));
  JsonResponseStep<T> step;
  if (auto sent = send_with_oauth_refresh(client, request, step); !sent) return platform::Unexpected(sent.error());
  return step.take_result();
}

// A call whose success carries no body: its response information.
platform::Expected<KelmorResponseMeta, KelmorClientError> send_expect_empty(const KelmorClient& client,
                                                                           const KelmorRequest& request);

// The answer as it came, whatever its status (401 too, outside OAuth mode),
// with its body (at most 50 MiB). Retry safety follows the method.
platform::Expected<AuthorizedResponse, KelmorClientError> send_raw(const KelmorClient& client,
                                                                  const KelmorRequest& request);

// A query handed to a sender: absent when it holds no pair.
std::optional<QueryPairs> query_or_none(QueryPairs pairs);

}  // namespace zib::kelmor::domain
