#pragma once

// What the sign-in exchanges share: a client with one time limit, the
// request id of an answer, the retry rule and back-off of the OAuth and
// portal exchanges, and the error answer of an OAuth token endpoint.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "horvanteel_auth/credential_error.hpp"
#include "horvanteel_auth/json_tree.hpp"
#include "horvanteel_auth/settings.hpp"
#include "platform/base/expected.hpp"
#include "platform/http/http_client.hpp"

namespace horvanteel::auth {

// A client whose every exchange ends with a time-out after `limit`.
zib::platform::HttpClient make_client(std::chrono::milliseconds limit);

// Sends one request; a failure inside the client becomes an HttpFailure.
zib::platform::Expected<zib::platform::HttpResponse, HttpFailure> send_request(
    const zib::platform::HttpClient& client, const zib::platform::HttpRequest& request);

// The "x-zx-logid" header when it holds only tabs and 0x20-0x7E; else "".
std::string log_id_of(const zib::platform::HttpHeaders& headers);

// The body as text, ill-formed UTF-8 replaced by U+FFFD.
std::string body_text(std::string_view body);

// Retry rule of the OAuth and portal exchanges: a transport error that is
// neither a time-out nor a refused certificate, or status 408, 429 or
// 500-599.
bool oauth_retryable(const HttpFailure& failure);

// Pause before the attempt after the (n+1)-th: min(200*2^n, 2000) ms plus a
// random 0-99 ms.
std::chrono::milliseconds oauth_backoff(int n);

// A non-2xx answer of an OAuth token endpoint, its body read as the
// standard error record (error, error_description).
HttpFailure oauth_error_failure(const zib::platform::HttpResponse& response);

// Sends the request and reads a 2xx answer's JSON body with `read`. A
// non-2xx answer becomes `error_of(answer)`; a body that `read` refuses, a
// failure with status 0 and "failed to decode response: {}".
zib::platform::Expected<void, HttpFailure> exchange_json(
    const zib::platform::HttpClient& client, const zib::platform::HttpRequest& request,
    const std::function<HttpFailure(const zib::platform::HttpResponse&)>& error_of,
    const std::function<std::optional<std::string>(const JsonNode&)>& read);

// Runs `attempt` up to `max_attempts` times while `retry` approves of the
// failure, pausing `pause(n)` before attempt n+2; the last outcome.
template <typename T>
zib::platform::Expected<T, HttpFailure> run_attempts(
    int max_attempts, const std::function<zib::platform::Expected<T, HttpFailure>()>& attempt,
    const std::function<bool(const HttpFailure&)>& retry,
    const std::function<std::chrono::milliseconds(int)>& pause, const SignInSettings& settings) {
  for (int n = 0;; ++n) {
    auto outcome = attempt();
    if (outcome || n + 1 >= max_attempts || !retry(outcome.error())) return outcome;
    settings.pause(pause(n));
  }
}

}  // namespace horvanteel::auth
