/*
 * Turns a bucket, object, service or plain URL target into an outgoing request, sends it with
 * retries and finishes the answer as an envelope, a decoded value or the bare response. Most paths
 * meet in run_attempt_loop, which takes the caller's prepare, send and finish steps and decides
 * after each attempt whether to go again. The steps pass results to each other and to their caller
 * through locals captured by reference, so a result local is read only once the loop has reported
 * success. send_object_request is the exception: it uses the client's own loop and judges the
 * answer afterwards.
 */
#include "zib/src/domain/core/request_execution.hpp"

#include <mutex>

#include "content_range/content_range.hpp"
#include "infra/client_core/retry_policy.hpp"
#include "platform/http_retry/retry_loop.hpp"
#include "platform/http_retry/retry_timing.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::domain {

namespace {

using agent::CliError;
using platform::Unexpected;

// The URL and path are moved in, while query, headers and body are copied, so the caller's values
// stay usable. `target` is not set here; object_target and bucket_target fill it in afterwards.
infra::OutgoingRequest outgoing(std::string_view method, std::string url, std::string canonical_path,
                                const QueryMap& query, const platform::HttpHeaders& headers, const BufferedBody& body) {
  infra::OutgoingRequest request;
  request.method = std::string(method);
  request.url = std::move(url);
  request.canonical_path = std::move(canonical_path);
  request.query = query;
  request.headers = headers;
  request.body = body;
  return request;
}

// HTTP header names are case-insensitive, so "Range" and "range" must both match.
bool is_range_header(std::string_view name) { return platform::ascii_iequals(name, "range"); }

// Both the variant and the exact text must match, so an ordinary transfer failure keeps its own
// message. The text pointer is tested first because an error may carry none.
bool is_decode_marker(const CliError& error) {
  const std::string* text = error.text();
  return error.variant() == agent::CliErrorVariant::TransferFailed && text != nullptr && *text == kDecodeRetryMarker;
}

// The raw finish step over the attempt loop, for a request already capped.
ClientResult<agent::Envelope> send_raw(const ZibClient& client, std::string_view command,
                                       infra::OutgoingRequest request, BodyKeys keys = BodyKeys::SnakeCase) {
  // This has to come before the loop, which takes the request as const and sends the same one on
  // every attempt.
  cap_raw_body(request);
  const std::string label(command);
  return send_request_with_finish<agent::Envelope>(client, request, [&](ZibResponse response) {
    return read_raw_response(std::move(response), client, label, keys);
  });
}

}  // namespace

std::string response_text(const ZibResponse& response) { return platform::replace_invalid_utf8(response.body); }

ClientResult<infra::OutgoingRequest> object_target(const ZibClient& client, std::string_view method,
                                                   std::string_view bucket, std::string_view key, const QueryMap& query,
                                                   const platform::HttpHeaders& headers, const BufferedBody& body) {
  // URL and request path are resolved separately, the first for sending and the second for
  // signing. An error from either ends the call before anything is sent.
  auto url = client.object_url(bucket, key);
  if (!url) return Unexpected(std::move(url).error());
  auto path = client.object_request_path(bucket, key);
  if (!path) return Unexpected(std::move(path).error());
  auto request = outgoing(method, std::move(*url), std::move(*path), query, headers, body);
  request.target = "zib://" + std::string(bucket) + "/" + std::string(key);
  return request;
}

ClientResult<infra::OutgoingRequest> bucket_target(const ZibClient& client, std::string_view method,
                                                   std::string_view bucket, const QueryMap& query,
                                                   const platform::HttpHeaders& headers, const BufferedBody& body) {
  auto url = client.bucket_endpoint(bucket);
  if (!url) return Unexpected(std::move(url).error());
  auto path = client.bucket_request_path(bucket);
  if (!path) return Unexpected(std::move(path).error());
  auto request = outgoing(method, std::move(*url), std::move(*path), query, headers, body);
  request.target = "zib://" + std::string(bucket);
  return request;
}

infra::OutgoingRequest service_target(const ZibClient& client, std::string_view method, const QueryMap& query,
                                      const platform::HttpHeaders& headers, const BufferedBody& body) {
  // There is no bucket or key to resolve, so unlike the other two targets this one returns a plain
  // request and not a result.
  return outgoing(method, client.service_endpoint(), "/", query, headers, body);
}

namespace {

// One attempt of the loop: its answer while the finish step has yet to take
// it (a retryable status), else what the finish step made of it; and the
// wait before another attempt when one is wanted.
struct FinishAttempt {
  // While this is set, `finished` holds only its default success and says nothing about the
  // outcome.
  std::optional<ZibResponse> unfinished;
  ClientResult<void> finished;
  // Empty when no further attempt is wanted, which is how a final error or a success ends the
  // loop.
  std::optional<std::chrono::milliseconds> again;
};

// `attempt` is the index of the attempt that just failed, counted from 0.
std::optional<std::chrono::milliseconds> backoff_if(bool retry, std::uint32_t attempt) {
  if (!retry) return std::nullopt;
  return platform::retry_backoff_delay(attempt);
}

}  // namespace

// `send` and `finish` must be set, since calling an empty std::function throws; only `prepare` may
// be left out. `finish` can run several times, once for each answer it is given, so it must cope
// with results of an earlier failed run.
ClientResult<void> run_attempt_loop(const ZibClient& client, std::string_view method, const AttemptSteps& steps) {
  // Worked out once from the method; it widens what may be retried after a send error, an answer
  // status or a failed finish step.
  const bool idempotent = platform::is_method_idempotent(method);
  platform::RetryPlan<FinishAttempt> plan;
  plan.max_retries = client.max_retry_count();
  plan.pacing = client.retry_pacing();
  plan.attempt = [&](const platform::AttemptTurn& turn) -> FinishAttempt {
    if (steps.prepare) {
      // No wait is given, so a failed preparation is final and nothing is sent for this attempt.
      if (auto ready = steps.prepare(turn.index); !ready) return {std::nullopt, std::move(ready), std::nullopt};
    }
    auto sent = steps.send(turn.index);
    if (!sent) {
      // Decided before the error is moved into the result on the next line.
      const bool retry = infra::is_retryable_http_error(sent.error(), idempotent);
      return {std::nullopt, Unexpected(std::move(sent).error()), backoff_if(retry, turn.index)};
    }
    // On the last turn even a retryable status goes to the finish step, so the caller gets a
    // result made from the real answer. With max_retries 2, a 503 on attempts 0 and 1 is set
    // aside, and a 503 on attempt 2 is finished.
    if (!turn.last && platform::is_retryable_status(sent->status, idempotent)) {
      // Reads the status and headers, so it must run before the answer is moved into the attempt.
      const auto wait =
          platform::answer_retry_delay(sent->status, sent->headers, turn.index, std::chrono::system_clock::now());
      return {std::move(*sent), {}, wait};
    }
    auto finished = steps.finish(std::move(*sent));
    // By now the server has answered, so it may have acted on the request. Sending it again is
    // acceptable only for an idempotent method: a POST whose finish step fails is reported and not
    // repeated.
    const bool retry = !finished && idempotent && infra::is_retryable_cli_error(finished.error());
    return {std::nullopt, std::move(finished), backoff_if(retry, turn.index)};
  };
  // The attempt has already chosen its wait, from the answer's headers or the backoff, so the
  // index passed here is not needed.
  plan.retry_delay = [](const FinishAttempt& attempt, std::uint32_t) { return attempt.again; };
  FinishAttempt last = platform::run_retry_loop(plan);
  // A wait cut short by a shutdown leaves a retryable answer untaken.
  if (last.unfinished) return steps.finish(std::move(*last.unfinished));
  // No answer is left over, so this is the outcome of whichever step ended the last attempt.
  return std::move(last.finished);
}

// Takes the URL and signed path as they come, without resolving them through the client, so the
// two must name the same resource.
ClientResult<agent::Envelope> send_request_with_retry(const ZibClient& client, std::string_view command,
                                                      std::string_view method, std::string_view url,
                                                      std::string_view canonical_path, const QueryMap& query,
                                                      const platform::HttpHeaders& headers, const BufferedBody& body) {
  return send_raw(client, command,
                  outgoing(method, std::string(url), std::string(canonical_path), query, headers, body));
}

ClientResult<agent::Envelope> execute_bucket_request(const ZibClient& client, std::string_view command,
                                                     std::string_view method, std::string_view bucket,
                                                     const QueryMap& query, const platform::HttpHeaders& headers,
                                                     const BufferedBody& body, BodyKeys keys) {
  auto target = bucket_target(client, method, bucket, query, headers, body);
  // A target that cannot be resolved fails here, outside the loop, and is not retried.
  if (!target) return Unexpected(std::move(target).error());
  return send_raw(client, command, std::move(*target), keys);
}

ClientResult<agent::Envelope> execute_object_request(const ZibClient& client, std::string_view command,
                                                     std::string_view method, std::string_view bucket,
                                                     std::string_view key, const QueryMap& query,
                                                     const platform::HttpHeaders& headers, const BufferedBody& body,
                                                     BodyKeys keys) {
  auto target = object_target(client, method, bucket, key, query, headers, body);
  if (!target) return Unexpected(std::move(target).error());
  return send_raw(client, command, std::move(*target), keys);
}

namespace {

// Builds the request for one attempt. The target is only copied from, because the next attempt
// needs it again, while the body stream is moved in and used up.
infra::StreamingOutgoingRequest streaming_request(const infra::OutgoingRequest& target, std::string payload_hash,
                                                  platform::BodyStream body) {
  infra::StreamingOutgoingRequest request;
  request.method = target.method;
  request.url = target.url;
  request.canonical_path = target.canonical_path;
  request.query = target.query;
  request.headers = target.headers;
  request.body = infra::StreamBody::once(std::move(body));
  // The hash is supplied and not computed from the stream, so it fits every attempt only as long
  // as the factory yields the same bytes each time.
  request.payload_hash = std::move(payload_hash);
  request.target = target.target;
  cap_raw_body(request);
  return request;
}

}  // namespace

ClientResult<agent::Envelope> execute_object_replayable_streaming_request(const ZibClient& client,
                                                                          const ReplayableObjectRequest& request,
                                                                          const infra::BodyFactory& factory) {
  // The buffered body stays empty because the bytes come from the factory.
  auto target = object_target(client, request.method, request.bucket, request.key, request.query, request.headers,
                              std::nullopt);
  if (!target) return Unexpected(std::move(target).error());
  // Carries the new stream from the prepare step to the send step of the same attempt.
  std::optional<platform::BodyStream> stream;
  std::optional<agent::Envelope> envelope;
  AttemptSteps steps;
  steps.prepare = [&](std::uint32_t) -> ClientResult<void> {
    auto made = factory();
    if (!made) return Unexpected(std::move(made).error());
    stream = std::move(*made);
    return {};
  };
  steps.send = [&](std::uint32_t) {
    auto attempt_request = streaming_request(*target, request.payload_hash, std::move(*stream));
    // Moving out of an optional leaves it engaged, so the used stream is cleared explicitly.
    stream.reset();
    return client.send_signed_streaming_request(attempt_request);
  };
  steps.finish = [&](ZibResponse response) -> ClientResult<void> {
    auto read = read_raw_response(std::move(response), client, request.command);
    if (!read) return Unexpected(std::move(read).error());
    envelope = std::move(*read);
    return {};
  };
  auto done = run_attempt_loop(client, request.method, steps);
  if (!done) return Unexpected(std::move(done).error());
  // The loop reports success only after a finish step succeeded, and that step sets the envelope,
  // so it is present here.
  return std::move(*envelope);
}

namespace {

// Gives a description of the mismatch, or nothing when the answer fits. An empty `asked` means
// that the request had no Range header.
std::optional<std::string> unasked_bytes(const std::optional<std::string>& asked, int status,
                                         const platform::HttpHeaders& answer) {
  return handler_common::get_answer_mismatch(
      asked, handler_common::get_answer_head(status, answer.get("content-range"), answer.get("content-length")));
}

std::optional<std::string> asked_range(const platform::HttpHeaders& request_headers) {
  std::optional<std::string> asked;
  for (const auto& [name, value] : request_headers.entries()) {
    // If the header occurs more than once, the last value wins.
    if (is_range_header(name)) asked = value;
  }
  return asked;
}

}  // namespace

std::optional<CliError> unasked_bytes_error(std::string_view method, const platform::HttpHeaders& request_headers,
                                            const ZibResponse& response) {
  // Other methods are not judged; the comparison is exact, so the method must be in upper case.
  if (method != "GET") return std::nullopt;
  auto mismatch = unasked_bytes(asked_range(request_headers), response.status, response.headers);
  if (!mismatch) return std::nullopt;
  return CliError::transfer_failed(std::move(*mismatch));
}

ClientResult<ZibResponse> send_object_request(const ZibClient& client, std::string_view method, std::string_view bucket,
                                              std::string_view key, const QueryMap& query,
                                              const platform::HttpHeaders& headers, const BufferedBody& body,
                                              const infra::ResponseSink* sink) {
  auto target = object_target(client, method, bucket, key, query, headers, body);
  if (!target) return Unexpected(std::move(target).error());
  // Bytes a sink took cannot be taken back: an answer that does not carry
  // the asked bytes is refused on its head, before its body.
  if (method == "GET" && sink != nullptr) {
    // The range is captured by value, so the check stored in the request does not depend on the
    // caller's headers.
    target->refuse_answer = [asked = asked_range(headers)](int status, const platform::HttpHeaders& answer) {
      return unasked_bytes(asked, status, answer);
    };
  }
  auto answer = client.client_retry_loop(*target, sink);
  if (!answer) return answer;
  // Without a sink no check was installed above, so this is where a buffered GET answer is judged.
  if (auto wrong = unasked_bytes_error(method, headers, *answer)) return Unexpected(std::move(*wrong));
  return answer;
}

ClientResult<DecodedMeta> send_decoded_request_with_retry(
    const ZibClient& client, const infra::OutgoingRequest& request,
    const std::function<ClientResult<void>(std::string_view text)>& decode, BodyBytes bytes) {
  std::mutex recorded_mutex;
  std::optional<CliError> recorded;
  std::optional<DecodedMeta> meta;
  AttemptSteps steps;
  steps.send = [&](std::uint32_t) { return client.send_signed_request(request); };
  steps.finish = [&](ZibResponse response) -> ClientResult<void> {
    // Taken first, because the response is moved away on the next line.
    DecodedMeta current{extract_request_id(response.headers), extract_headers(response.headers)};
    auto checked = client.check_response(std::move(response));
    // A refused answer keeps its own error and is not put under the marker, so the caller sees it
    // unchanged.
    if (!checked) return Unexpected(std::move(checked).error());
    // Either way the decoder gets a view of a temporary string that ends with this statement, so
    // it must not keep views into the text.
    auto decoded = decode(bytes == BodyBytes::Kept ? checked->body : response_text(*checked));
    if (!decoded) {
      const std::lock_guard lock(recorded_mutex);
      recorded = std::move(decoded).error();
      // The decoder's own error might not be of a kind the loop retries, so a transfer failure
      // travels in its place and the real error waits in `recorded`. A later decode failure
      // overwrites it.
      return Unexpected(CliError::transfer_failed(std::string(kDecodeRetryMarker)));
    }
    // Set only after decoding succeeded, so id and headers belong to the same answer as the
    // decoded value.
    meta = std::move(current);
    return {};
  };
  auto done = run_attempt_loop(client, request.method, steps);
  if (done) return std::move(*meta);
  // The last attempt decides: if attempt 0 fails to decode and attempt 1 fails to connect, the
  // connection error is returned and the recorded one is dropped.
  if (!is_decode_marker(done.error())) return Unexpected(std::move(done).error());
  const std::lock_guard lock(recorded_mutex);
  if (!recorded) return Unexpected(CliError::transfer_failed("response decode retry exhausted without a recorded error"));
  CliError error = std::move(*recorded);
  recorded.reset();
  return Unexpected(std::move(error));
}

}  // namespace zib::jovzib::domain
