#pragma once

// Request execution of the object-storage side: a bucket, object, endpoint,
// URL or service target is resolved through the client, the signed request
// is sent and retried while that is safe, and the answer is finished as a
// printed raw response, handed back, given to a consumer or decoded.
//
// Retries: attempts 0 to max_retry_count. A connection failure is retried
// for every method; a timeout or a broken body only for OPTIONS, GET, PUT,
// DELETE and HEAD. 429 and 5xx answers are retried for every method, 408
// only for those. A finish step that fails with a transport error or a
// transfer failure (a decode failure counts as one) is retried only for
// those methods. A streamed body that cannot be made again is sent once.
//
// Every call blocks the calling thread; calls share nothing but the client.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zib/src/domain/core/body_bytes.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "agent/envelope.hpp"
#include "agent/error.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/http/http_request.hpp"

namespace zib::jovzib::domain {

using infra::ClientResult;
using infra::QueryMap;
using infra::ZibClient;
using infra::ZibResponse;
using BufferedBody = std::optional<std::string>;

// The message of the internal marker a failed decode travels under; callers
// of the decoded requests never see it.
inline constexpr std::string_view kDecodeRetryMarker = "__zib_retryable_response_decode__";

// ---- raw executors: an Envelope whose data is RawResponseData ----

// `keys`: how the answer's body keys are printed (see BodyKeys).
ClientResult<agent::Envelope> execute_bucket_request(const ZibClient& client, std::string_view command,
                                                     std::string_view method, std::string_view bucket,
                                                     const QueryMap& query, const platform::HttpHeaders& headers,
                                                     const BufferedBody& body, BodyKeys keys = BodyKeys::SnakeCase);
ClientResult<agent::Envelope> execute_object_request(const ZibClient& client, std::string_view command,
                                                     std::string_view method, std::string_view bucket,
                                                     std::string_view key, const QueryMap& query,
                                                     const platform::HttpHeaders& headers, const BufferedBody& body,
                                                     BodyKeys keys = BodyKeys::SnakeCase);
ClientResult<agent::Envelope> send_request_with_retry(const ZibClient& client, std::string_view command,
                                                      std::string_view method, std::string_view url,
                                                      std::string_view canonical_path, const QueryMap& query,
                                                      const platform::HttpHeaders& headers, const BufferedBody& body);

struct ReplayableObjectRequest {
  std::string command;
  std::string method;
  std::string bucket;
  std::string key;
  QueryMap query;
  platform::HttpHeaders headers;
  std::string payload_hash;
};

// The factory makes a fresh stream of the same bytes for every attempt; its
// failure ends the call at once, without another attempt.
ClientResult<agent::Envelope> execute_object_replayable_streaming_request(const ZibClient& client,
                                                                          const ReplayableObjectRequest& request,
                                                                          const infra::BodyFactory& factory);

// ---- the answer handed back or to a consumer ----

// The object request through the client's own retry loop; the answer of any
// status, unchecked: call check_response before using it. A sink, when
// given, receives a 2xx body instead of ZibResponse::body. A 2xx GET answer
// that does not carry the asked bytes is a transfer failure (not retried:
// its body already went to the sink).
ClientResult<ZibResponse> send_object_request(const ZibClient& client, std::string_view method, std::string_view bucket,
                                              std::string_view key, const QueryMap& query,
                                              const platform::HttpHeaders& headers, const BufferedBody& body,
                                              const infra::ResponseSink* sink = nullptr);

struct ReplayableObjectBytesRequest {
  std::string method;
  std::string bucket;
  std::string key;
  QueryMap query;
  platform::HttpHeaders headers;
  BufferedBody body;
};

// Takes one answer whose status the loop does not retry. `sink_for_attempt`,
// when set, gives the sink of each attempt's 2xx body (a new attempt of a
// download starts over); unset, the body arrives in ZibResponse::body. A
// consumer calls check_response itself.
template <typename T>
struct ResponseConsumer {
  std::function<ClientResult<T>(ZibResponse)> consume;
  std::function<infra::ResponseSink(std::uint32_t attempt)> sink_for_attempt;
};

// ---- the attempt loop with a caller's finish step ----

struct AttemptSteps {
  // Optional: runs before each attempt; its failure ends the loop at once.
  std::function<ClientResult<void>(std::uint32_t attempt)> prepare;
  std::function<ClientResult<ZibResponse>(std::uint32_t attempt)> send;
  std::function<ClientResult<void>(ZibResponse)> finish;
};

ClientResult<void> run_attempt_loop(const ZibClient& client, std::string_view method, const AttemptSteps& steps);

// One buffered request through the loop, finished by `finish`.
template <typename T>
ClientResult<T> send_request_with_finish(const ZibClient& client, const infra::OutgoingRequest& request,
                                         const std::function<ClientResult<T>(ZibResponse)>& finish,
                                         const std::function<infra::ResponseSink(std::uint32_t)>& sink_for_attempt = {}) {
  std::optional<T> value;
  std::optional<infra::ResponseSink> sink;
  AttemptSteps steps;
  steps.send = [&](std::uint32_t attempt) {
    if (sink_for_attempt) sink = sink_for_attempt(attempt);
    return client.send_signed_request(request, sink ? &*sink : nullptr);
  };
  steps.finish = [&](ZibResponse response) -> ClientResult<void> {
    auto finished = finish(std::move(response));
    if (!finished) return platform::Unexpected(std::move(finished).error());
    value = std::move(*finished);
    return {};
  };
  auto done = run_attempt_loop(client, request.method, steps);
  if (!done) return platform::Unexpected(std::move(done).error());
  return std::move(*value);
}

// The object target of a request (URL and signed path), or the client's error.
ClientResult<infra::OutgoingRequest> object_target(const ZibClient& client, std::string_view method,
                                                   std::string_view bucket, std::string_view key, const QueryMap& query,
                                                   const platform::HttpHeaders& headers, const BufferedBody& body);
ClientResult<infra::OutgoingRequest> bucket_target(const ZibClient& client, std::string_view method,
                                                   std::string_view bucket, const QueryMap& query,
                                                   const platform::HttpHeaders& headers, const BufferedBody& body);
// The service endpoint with the signed path "/".
infra::OutgoingRequest service_target(const ZibClient& client, std::string_view method, const QueryMap& query,
                                      const platform::HttpHeaders& headers, const BufferedBody& body);

// A successful GET answer that does not carry the bytes its request asked
// for (another window than its Range, or a part of the object when it asked
// for the whole): a transfer failure, so the attempt loop tries again.
std::optional<agent::CliError> unasked_bytes_error(std::string_view method,
                                                   const platform::HttpHeaders& request_headers,
                                                   const ZibResponse& response);

// The consumer sees only answers that carry the asked bytes.
template <typename T>
ClientResult<T> send_object_request_with_consumer(const ZibClient& client, const ReplayableObjectBytesRequest& request,
                                                  const ResponseConsumer<T>& consumer) {
  auto target = object_target(client, request.method, request.bucket, request.key, request.query, request.headers,
                              request.body);
  if (!target) return platform::Unexpected(std::move(target).error());
  const std::function<ClientResult<T>(ZibResponse)> judged = [&](ZibResponse response) -> ClientResult<T> {
    if (auto wrong = unasked_bytes_error(request.method, request.headers, response)) {
      return platform::Unexpected(std::move(*wrong));
    }
    return consumer.consume(std::move(response));
  };
  return send_request_with_finish<T>(client, *target, judged, consumer.sink_for_attempt);
}

// ---- decoded requests ----

template <typename T>
struct DecodedResponse {
  T value;
  std::string request_id;                      // "" when the answer had none
  platform::HttpHeaders headers;               // as extract_headers gives them
};

// From the body text (ill-formed UTF-8 replaced) to the caller's value.
template <typename T>
using Decoder = std::function<ClientResult<T>(std::string_view text)>;
// A decoder is handed the body as `BodyBytes` says: replaced by default.

struct DecodedMeta {
  std::string request_id;
  platform::HttpHeaders headers;
};

// The loop with the decode finish step: a decoder failure is recorded and
// retried like a broken transfer (idempotent methods only); the caller gets
// the decoder's error of the last attempt.
ClientResult<DecodedMeta> send_decoded_request_with_retry(
    const ZibClient& client, const infra::OutgoingRequest& request,
    const std::function<ClientResult<void>(std::string_view text)>& decode,
    BodyBytes bytes = BodyBytes::Replaced);

template <typename T>
ClientResult<DecodedResponse<T>> send_decoded_request(const ZibClient& client, const infra::OutgoingRequest& request,
                                                      const Decoder<T>& decoder,
                                                      BodyBytes bytes = BodyBytes::Replaced) {
  std::optional<T> value;
  auto meta = send_decoded_request_with_retry(
      client, request,
      [&](std::string_view text) -> ClientResult<void> {
        auto decoded = decoder(text);
        if (!decoded) return platform::Unexpected(std::move(decoded).error());
        value = std::move(*decoded);
        return {};
      },
      bytes);
  if (!meta) return platform::Unexpected(std::move(meta).error());
  return DecodedResponse<T>{std::move(*value), std::move(meta->request_id), std::move(meta->headers)};
}

template <typename T>
ClientResult<DecodedResponse<T>> execute_bucket_decoded_request(const ZibClient& client, std::string_view method,
                                                                std::string_view bucket, const QueryMap& query,
                                                                const platform::HttpHeaders& headers,
                                                                const BufferedBody& body, const Decoder<T>& decoder,
                                                                BodyBytes bytes = BodyBytes::Replaced) {
  auto target = bucket_target(client, method, bucket, query, headers, body);
  if (!target) return platform::Unexpected(std::move(target).error());
  return send_decoded_request<T>(client, *target, decoder, bytes);
}

template <typename T>
ClientResult<DecodedResponse<T>> execute_object_decoded_request(const ZibClient& client, std::string_view method,
                                                                std::string_view bucket, std::string_view key,
                                                                const QueryMap& query,
                                                                const platform::HttpHeaders& headers,
                                                                const BufferedBody& body, const Decoder<T>& decoder) {
  auto target = object_target(client, method, bucket, key, query, headers, body);
  if (!target) return platform::Unexpected(std::move(target).error());
  return send_decoded_request<T>(client, *target, decoder);
}

template <typename T>
ClientResult<DecodedResponse<T>> execute_service_decoded_request(const ZibClient& client, std::string_view method,
                                                                 const QueryMap& query,
                                                                 const platform::HttpHeaders& headers,
                                                                 const BufferedBody& body, const Decoder<T>& decoder) {
  return send_decoded_request<T>(client, service_target(client, method, query, headers, body), decoder);
}

// A checked answer's body as text, ill-formed UTF-8 replaced by U+FFFD.
std::string response_text(const ZibResponse& response);

}  // namespace zib::jovzib::domain
