// One signed attempt, the retry loops and the response check of ZibClient.

#include <chrono>
#include <utility>

#include "infra/client_core/retry_policy.hpp"
#include "infra/client_core/service_error.hpp"
#include "infra/client_core/url.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/http/body_limit.hpp"
#include "platform/http/error_body.hpp"
#include "platform/http/proxy.hpp"
#include "platform/http/redaction.hpp"
#include "platform/http_retry/retry_loop.hpp"
#include "platform/http_retry/retry_timing.hpp"

namespace zib::infra {

namespace {

using agent::CliError;
using platform::Unexpected;

// Both ends count: 200 and 299 pass, 199 and 300 do not. A redirect is therefore an error answer
// throughout, collected and masked as one.
bool is_success(int status) { return status >= 200 && status <= 299; }

// A security token is a bearer secret: it must not cross a network in clear
// text. Loopback is not a network, and the internal variant trusts its own.
ClientResult<void> check_token_transport(const RequestSigner& signer, const ParsedUrl& url, bool compat_mode) {
  // Three cases leave at once: no token to expose, compat mode, and any scheme other than http.
  // attempt calls this before it signs, so a refusal means that nothing of this request was sent.
  if (!signer.security_token || compat_mode || url.scheme != "http") return {};
  const std::string host = url_host_name(url);
  if (platform::is_loopback_host(host)) return {};
  return Unexpected(CliError::validation("refusing to send a security token over plain HTTP to " + host +
                                         "; use an https:// endpoint"));
}

// The secrets a signed request carries (platform::secrets_of_header of each
// of its fields).
std::vector<std::string> secrets_sent(const platform::HttpHeaders& signed_headers) {
  std::vector<std::string> secrets;
  for (const auto& [name, value] : signed_headers.entries()) {
    // One header can hold several secrets or none, so the lists are flattened into one for
    // mask_values.
    for (std::string& secret : platform::secrets_of_header(name, value)) secrets.push_back(std::move(secret));
  }
  return secrets;
}

// What an answer shows of the request's secrets is masked before anything
// reads it: the header values, and an error body (success bodies are data).
void mask_echoed_secrets(ZibResponse& response, const std::vector<std::string>& secrets) {
  platform::HttpHeaders masked;
  for (const auto& [name, value] : response.headers.entries()) masked.add(name, platform::mask_values(value, secrets));
  response.headers = std::move(masked);
  if (!is_success(response.status)) response.body = platform::mask_values(response.body, secrets);
}

// Collects one answer: a 2xx body goes to the caller's sink (when given),
// any other body into memory as an error body (platform/http/error_body.hpp:
// cut, never refused). A 2xx body kept in memory stops at the caller's
// limit, else at the shared in-memory limit, past which the answer is
// refused (too_large).
struct AnswerReceiver {
  // Not owned, and null when the caller wants the body in memory. The size limits apply only in
  // that second case.
  const ResponseSink* sink = nullptr;
  // Points at the caller's check, which may itself be an empty function; on_head tests both the
  // pointer and the function before it calls.
  const AnswerCheck* refuse_answer = nullptr;  // for a 2xx answer bound for the sink
  std::optional<std::string> refused;          // the reason it gave
  std::optional<std::size_t> body_limit;  // for a 2xx body kept in memory
  bool bodiless = false;  // a HEAD answer: its length describes the object, not a body
  // Empty until on_head has run. attempt relies on this to tell an answer that was cut short from
  // a request that got none.
  std::optional<platform::HttpResponseHead> head;
  std::string body;
  platform::ErrorBodyCollector error_body;
  // Set whenever the receiver itself ends the transfer. The HTTP layer then reports a failure, and
  // this flag lets attempt still treat the exchange as answered.
  bool cut_by_us = false;
  // Goes up before the first chunk reaches the sink and never down again. repeat_attempts gives up
  // retrying on it.
  bool body_delivered = false;
  // Announced means the length header was already over the caller's limit and no body was read;
  // Reached means the bytes that arrived would have passed it.
  BodyCut body_cut = BodyCut::None;
  std::optional<std::uint64_t> too_large;  // the size that passed the shared limit

  bool capped() const { return sink == nullptr && head && is_success(head->status); }
  // The caller's limit replaces the shared one even when it is larger, and a limit of 0 is a real
  // limit because only its presence is tested.
  std::uint64_t limit() const { return body_limit ? *body_limit : platform::kInMemoryBodyLimit; }

  // Passing the caller's limit is not an error: attempt returns the answer with the bytes kept so
  // far and body_cut set. Passing the shared limit fills too_large, which attempt turns into a
  // validation error. The returned text only serves to stop the transfer, since attempt goes by
  // the fields.
  platform::Expected<void, std::string> stop_at_limit(BodyCut cut, std::uint64_t size) {
    cut_by_us = true;
    if (body_limit) {
      body_cut = cut;
    } else {
      too_large = size;
    }
    return Unexpected(std::string("the answer's body is larger than the caller's limit"));
  }

  bool is_error_answer() const { return head && !is_success(head->status); }

  platform::Expected<void, std::string> on_head(const platform::HttpResponseHead& answer) {
    // Stored before anything else, because is_error_answer and capped read the status from it, and
    // so does on_body later.
    head = answer;
    if (is_error_answer()) {
      error_body.start(answer.headers);
      return {};
    }
    const auto length = platform::announced_body_length(answer.headers);
    // Stops before any body byte is read. A length equal to the limit passes. Without the bodiless
    // test, a HEAD on a 5 GB object would be refused for a body that never comes.
    if (capped() && !bodiless && length && *length > limit()) return stop_at_limit(BodyCut::Announced, *length);
    // The check runs on the head, so a refused answer never touches the sink. Error answers have
    // returned above and are not put to it.
    if (sink != nullptr && refuse_answer != nullptr && *refuse_answer) {
      refused = (*refuse_answer)(answer.status, answer.headers);
      if (refused) {
        cut_by_us = true;
        return Unexpected(*refused);
      }
    }
    return {};
  }

  platform::Expected<void, std::string> on_body(std::string_view chunk) {
    if (is_error_answer()) {
      auto taken = error_body.append(chunk);
      // The collector stopping at its own limit counts as our cut, so the status and the part of
      // the error body it kept still reach the caller.
      if (error_body.stopped()) cut_by_us = true;
      return taken;
    }
    if (head && sink != nullptr) {
      // Set before the call, so a sink that fails on its first chunk also counts as having taken
      // data.
      body_delivered = true;
      return (*sink)(chunk);
    }
    // The chunk that would pass the limit is dropped whole, not trimmed. With a limit of 100 and
    // two chunks of 60, the sum 120 is too much and the body keeps the first 60 bytes.
    if (capped() && body.size() + chunk.size() > limit()) return stop_at_limit(BodyCut::Reached, body.size() + chunk.size());
    body.append(chunk);
    return {};
  }

  // Moves the text out, so it is meant to be called once, after the transfer has ended.
  std::string take_body() { return is_error_answer() ? error_body.take() : std::move(body); }
};

}  // namespace

// One attempt's result, with what the retry loop must know besides it: whether the sink already
// holds part of a body.
struct ZibClient::AttemptOutcome {
  ClientResult<ZibResponse> result;
  bool body_delivered = false;
};

// Finds the address, gets credentials, signs, sends and sorts the ending into a result. All of
// this is done anew on each call, so a retry gets a fresh address and signature. An answer with
// any status is a result, even a 500; errors stand for requests that could not be made, got no
// answer, or had their answer refused. payload_hash must describe body, because the two arrive
// separately and are not compared here.
ZibClient::AttemptOutcome ZibClient::attempt(std::string_view method, const std::string& url,
                                             const std::string& canonical_path, const QueryMap& query,
                                             const platform::HttpHeaders& headers, std::string_view payload_hash,
                                             platform::RequestBody body, const ResponseSink* sink,
                                             std::optional<std::size_t> body_limit,
                                             const AnswerCheck& refuse_answer) const {
  // Without a resolver the caller's URL is used as it is, and with no bucket set nothing is
  // reported back further down.
  ResolvedEndpoint resolved{url, std::nullopt, {}};
  if (settings_.resolver) {
    auto discovered = settings_.resolver->resolve(canonical_path);
    if (!discovered) return {Unexpected(std::move(discovered.error()))};
    resolved = std::move(*discovered);
  }
  auto parsed = parse_url(resolved.url);
  if (!parsed) return {Unexpected(CliError::validation("Invalid URL: " + parsed.error()))};

  platform::HttpHeaders header_set = headers;
  // Has to come after the resolver has chosen the address and before signing, since sign_request
  // reads the host from this set.
  header_set.set("host", parsed->host);  // without port; an IPv6 literal keeps its brackets

  auto signer = resolve_request_credentials();
  if (!signer) return {Unexpected(std::move(signer.error()))};
  if (auto safe = check_token_transport(*signer, *parsed, settings_.endpoints.compat_mode); !safe) {
    return {Unexpected(std::move(safe.error()))};
  }
  // Works on header_set, so it must run before sign_request reads that set.
  add_copy_source_signature(*signer, method, header_set);
  const platform::HttpHeaders signed_headers =
      sign_request(*signer, method, canonical_path, query, header_set, payload_hash);

  platform::HttpRequest request;
  request.method = std::string(method);
  request.url = resolved.url;
  if (!query.empty()) request.url += "?" + build_query_string(query);
  // Signature fields first, then the request's own, each in name order.
  for (const auto& [name, value] : platform::sorted_by_name(signed_headers)) {
    request.headers.emplace_back(name, value);
  }
  for (const auto& [name, value] : platform::sorted_by_name(header_set)) {
    // The host entry was put in for signing and is not copied from here. A field that sign_request
    // returned as well is skipped, so it goes out once, with the signed value.
    if (platform::header_name_equals(name, "host") || signed_headers.contains(name)) continue;
    request.headers.emplace_back(name, value);
  }
  request.body = std::move(body);
  // Object data moves as a body or into a sink; small answers read whole
  // are not held up by the limiter.
  if (!std::holds_alternative<std::monostate>(request.body) || sink != nullptr) {
    // A plain pointer into the client's settings; it is only used while this call runs.
    request.bandwidth = settings_.bandwidth.get();
  }

  AnswerReceiver receiver;
  receiver.sink = sink;
  receiver.refuse_answer = &refuse_answer;
  receiver.body_limit = body_limit;
  receiver.bodiless = method == "HEAD";
  // The callbacks hold the receiver by reference; it fills up during this call and is read only
  // after it.
  const auto head = http_.send_streaming(
      request, [&](const platform::HttpResponseHead& answer) { return receiver.on_head(answer); },
      [&](std::string_view chunk) { return receiver.on_body(chunk); });
  // A transfer we cut ends as a failure in `head` although the status is known. For example, a 200
  // stopped at the caller's limit has no value here, but cut_by_us and receiver.head make it an
  // answer. An error from the sink does not set cut_by_us and so counts as no answer.
  const bool answered = head.has_value() || (receiver.cut_by_us && receiver.head);

  // The resolver is told whether the address answered, not whether the request succeeded: a 500 is
  // reported as no failure.
  if (settings_.resolver && resolved.bucket) settings_.resolver->report_outcome(resolved, !answered);

  if (!answered) {
    if (settings_.request_ids) settings_.request_ids->record_no_response();
    // The connection may break after the sink took data, so the flag has to travel with the error
    // or the loop would send the same bytes again.
    return {Unexpected(CliError::http(head.error())), receiver.body_delivered};
  }
  // too_large is only set when there is no sink, so body_delivered can keep its default of false.
  if (receiver.too_large) return {Unexpected(CliError::validation(platform::body_too_large_message(*receiver.too_large)))};
  ZibResponse response;
  response.status = receiver.head->status;
  response.headers = std::move(receiver.head->headers);
  response.body = receiver.take_body();
  response.body_cut = receiver.body_cut;
  mask_echoed_secrets(response, secrets_sent(signed_headers));
  if (settings_.request_ids) {
    const auto id = visible_request_id_header(response.headers);
    // An answer without a visible id is recorded too, as nullopt.
    settings_.request_ids->record_request_id(id ? std::optional<std::string_view>(*id) : std::nullopt,
                                             is_success(response.status));
  }
  if (receiver.refused) {
    // The check saw the headers before they were masked, so its reason may quote a secret and is
    // masked here. This comes after the id is recorded, so a refused answer can still be traced.
    return {Unexpected(CliError::transfer_failed(platform::mask_values(*receiver.refused, secrets_sent(signed_headers))))};
  }
  return {std::move(response), receiver.body_delivered};
}

namespace {

// Refusals whose reason only the service's error body tells: the request
// itself, its credentials or its permissions. (A 404 names what was asked.)
bool reason_is_in_the_body(int status) { return status == 400 || status == 401 || status == 403; }

// The result is tested before its status is read, so an attempt without an answer gives false. A
// HEAD refused with 403 and no readable error body gives true, a HEAD with 404 gives false.
bool is_unexplained_head_refusal(std::string_view method, const ClientResult<ZibResponse>& result) {
  return method == "HEAD" && result && reason_is_in_the_body(result->status) &&
         !parse_service_error_body(result->body);
}

// The error body of the explaining GET, with its request id, in place of the
// HEAD answer's empty one; the HEAD's status stays.
void take_explanation(ZibResponse& refused, ZibResponse explanation) {
  // If the GET succeeds, or its body cannot be parsed either, the refusal stays as it was.
  if (is_success(explanation.status) || !parse_service_error_body(explanation.body)) return;
  refused.body = std::move(explanation.body);
  // The id follows the body, so the error shown and the id beside it belong to the same exchange,
  // the GET.
  if (const auto id = explanation.headers.get(kRequestIdHeader)) refused.headers.set(std::string(kRequestIdHeader), *id);
}

// Reads the whole body, so client_retry_loop computes it once and passes it to every attempt.
std::string payload_hash_of(const OutgoingRequest& request) {
  return request.body ? platform::sha256_hex(*request.body) : std::string(kEmptyPayloadHash);
}

}  // namespace

// One attempt for a body held in memory, plus a second request when a HEAD was refused without a
// reason. That extra GET is part of the same attempt and is not counted as a retry.
ZibClient::AttemptOutcome ZibClient::attempt_request(const OutgoingRequest& request, std::string_view payload_hash,
                                                     const ResponseSink* sink) const {
  platform::RequestBody body;
  // A copy, because attempt consumes its body and the request must stay whole for the next turn.
  if (request.body) body = *request.body;
  AttemptOutcome outcome = attempt(request.method, request.url, request.canonical_path, request.query,
                                   request.headers, payload_hash, std::move(body), sink, request.body_limit,
                                   request.refuse_answer);
  if (is_unexplained_head_refusal(request.method, outcome.result)) {
    platform::HttpHeaders first_byte = request.headers;
    // Keeps a GET that is allowed from fetching the object: the range asks for one byte, and the
    // limit of 1 passed below stops a server that ignores the range. Error bodies are not held to
    // that limit, so the explanation can still be read.
    first_byte.set("range", "bytes=0-0");
    AttemptOutcome asked = attempt("GET", request.url, request.canonical_path, request.query, first_byte,
                                   kEmptyPayloadHash, {}, nullptr, std::size_t{1}, {});
    // If the GET gets no answer its error is dropped and the HEAD's refusal stands.
    if (asked.result) take_explanation(*outcome.result, std::move(*asked.result));
  }
  // check_response later names this target in the error it builds.
  if (outcome.result) outcome.result->target = request.target;
  return outcome;
}

// A single attempt without retries. An error status comes back as a plain response; turning it
// into an error is the job of check_response.
ClientResult<ZibResponse> ZibClient::send_signed_request(const OutgoingRequest& request,
                                                         const ResponseSink* sink) const {
  return attempt_request(request, payload_hash_of(request), sink).result;
}

// Sends a streamed body once. The caller supplies payload_hash, since hashing the stream here
// would use it up. A one-time body that was already taken fails before anything is sent.
ClientResult<ZibResponse> ZibClient::send_signed_streaming_request(StreamingOutgoingRequest& request,
                                                                   const ResponseSink* sink) const {
  platform::RequestBody body;
  if (request.body) {
    auto stream = request.body->take();
    if (!stream) return Unexpected(std::move(stream.error()));
    body = std::move(*stream);
  }
  auto result = attempt(request.method, request.url, request.canonical_path, request.query, request.headers,
                        request.payload_hash, std::move(body), sink, request.body_limit, {})
                    .result;
  if (result) result->target = request.target;
  return result;
}

namespace {

std::chrono::milliseconds answer_retry_delay(const ZibResponse& response, std::uint32_t attempt) {
  return platform::answer_retry_delay(response.status, response.headers, attempt, std::chrono::system_clock::now());
}

// The wait before the attempt after `outcome`, when it is worth another one.
std::optional<std::chrono::milliseconds> retry_wait(const ClientResult<ZibResponse>& outcome, bool idempotent,
                                                    std::uint32_t attempt) {
  // With no answer there are no headers to ask, so the wait is plain backoff. An error that holds
  // no HTTP failure, such as a missing credential, gives no wait and ends the loop.
  if (!outcome) {
    if (!is_retryable_http_error(outcome.error(), idempotent)) return std::nullopt;
    return platform::retry_backoff_delay(attempt);
  }
  if (!platform::is_retryable_status(outcome->status, idempotent)) return std::nullopt;
  return answer_retry_delay(*outcome, attempt);
}

}  // namespace

platform::RetryPacing ZibClient::retry_pacing() const {
  platform::RetryPacing pacing;
  // A sleep function in the settings replaces the default wait; otherwise the pacing keeps its
  // own.
  if (settings_.sleep) pacing.wait = settings_.sleep;
  return pacing;
}

// Shared by both client_retry_loop overloads, which differ in replayable and in how one_attempt
// gets its body. one_attempt must build everything it sends anew on each call.
ClientResult<ZibResponse> ZibClient::repeat_attempts(std::string_view method, bool replayable,
                                                     const std::function<AttemptOutcome()>& one_attempt) const {
  const bool idempotent = platform::is_method_idempotent(method);
  platform::RetryPlan<AttemptOutcome> plan;
  plan.max_retries = settings_.max_retry_count;
  plan.pacing = retry_pacing();
  plan.attempt = [&](const platform::AttemptTurn&) { return one_attempt(); };
  // Bytes a sink took cannot be taken back, nor a one-time stream sent again.
  plan.retry_delay = [idempotent, replayable](const AttemptOutcome& outcome,
                                              std::uint32_t index) -> std::optional<std::chrono::milliseconds> {
    // Overrides what the method would allow: a GET that times out after its sink took 4 KB is
    // final, while one that fails before the first chunk may go again. Error bodies never reach
    // the sink, so a 503 leaves the flag down.
    if (outcome.body_delivered || !replayable) return std::nullopt;
    return retry_wait(outcome.result, idempotent, index);
  };
  return platform::run_retry_loop(plan).result;
}

ClientResult<ZibResponse> ZibClient::client_retry_loop(const OutgoingRequest& request,
                                                       const ResponseSink* sink) const {
  const std::string payload_hash = payload_hash_of(request);
  // Always replayable, because attempt_request copies the body from the request each time.
  return repeat_attempts(request.method, true, [&] { return attempt_request(request, payload_hash, sink); });
}

ClientResult<ZibResponse> ZibClient::client_retry_loop(StreamingOutgoingRequest& request,
                                                       const ResponseSink* sink) const {
  // A request without a body has nothing to use up and may be repeated.
  const bool replayable = !request.body || request.body->is_replayable();
  return repeat_attempts(request.method, replayable, [&]() -> AttemptOutcome {
    platform::RequestBody body;
    if (request.body) {
      // Taken inside the loop so that each turn gets a stream from its start. A one-time body is
      // taken on the first turn only, as replayable is false for it.
      auto stream = request.body->take();
      if (!stream) return {Unexpected(std::move(stream.error()))};
      body = std::move(*stream);
    }
    AttemptOutcome outcome = attempt(request.method, request.url, request.canonical_path, request.query,
                                     request.headers, request.payload_hash, std::move(body), sink,
                                     request.body_limit, {});
    if (outcome.result) outcome.result->target = request.target;
    return outcome;
  });
}

// Turns any status outside 2xx into a CliError and passes other answers through unchanged. The
// sending methods do not call it, so callers apply it to their final answer.
ClientResult<ZibResponse> ZibClient::check_response(ZibResponse response) const {
  if (auto id = accepted_request_id(response.headers)) {
    // Requests may run on several threads, and last_request_id reads under the same mutex. An
    // answer without an accepted id leaves the earlier one in place.
    const std::lock_guard lock(last_id_mutex_);
    last_request_id_ = std::move(id);
  }
  if (is_success(response.status)) return response;
  CliError refused = service_error_for_status(response.status, response.headers, response.body, response.target);
  const bool keys_refused = refused.variant() == agent::CliErrorVariant::AuthFailed ||
                            refused.variant() == agent::CliErrorVariant::PermissionDenied;
  // The note is added only when the service refused the keys or their permissions; for other
  // errors it would mislead.
  if (keys_refused && settings_.signing_note) refused = std::move(refused).with_signing_note(*settings_.signing_note);
  return Unexpected(std::move(refused));
}

}  // namespace zib::infra
