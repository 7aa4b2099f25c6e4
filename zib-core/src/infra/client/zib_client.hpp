#pragma once

// ZibClient: the object-storage HTTP client of one command. It turns one
// prepared request into signed HTTP exchanges: it finds the URL (through
// discovery when only a service name is configured), obtains the request's
// keys (fixed, or from the unified lookup per attempt), signs, sends,
// records the service request id, and repeats retryable outcomes.
//
// A client is read-only after construction and may be shared by the
// command's worker threads. The last accepted service request id is kept in
// memory, and every response is recorded in the run's request id tracker.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "agent/error.hpp"
#include "agent/request_tracker.hpp"
#include "agent/run_context.hpp"
#include "infra/auth/presign.hpp"
#include "infra/auth/request_signer.hpp"
#include "infra/client_core/endpoints.hpp"
#include "infra/config/config_records.hpp"
#include "infra/discovery/psm_resolver.hpp"
#include "infra/unified_credentials/unified_credentials.hpp"
#include "platform/http/http_client.hpp"
#include "platform/http/http_headers.hpp"
#include "platform/http/http_request.hpp"
#include "platform/http_retry/retry_loop.hpp"

namespace zib::infra {

// Judges the status and headers of a 2xx answer whose body goes to a sink,
// before any of that body does: a reason given refuses the answer.
using AnswerCheck = std::function<std::optional<std::string>(int status, const platform::HttpHeaders& headers)>;

// One prepared request whose body is held in memory (and can be resent).
struct OutgoingRequest {
  std::string method = "GET";
  std::string url;             // without query, from the endpoint operations
  std::string canonical_path;  // the path that is signed
  QueryMap query;
  platform::HttpHeaders headers;
  std::optional<std::string> body;
  // When set, a 2xx body kept in memory (no sink) is read up to this many
  // bytes only; ZibResponse::body_cut tells whether and how it was cut.
  std::optional<std::size_t> body_limit;
  // When set, an answer it refuses ends the exchange as the transfer
  // failure of its reason, before any byte reaches the sink (not retried).
  AnswerCheck refuse_answer;
  // What the request is about as a person names it ("zib://bucket/key",
  // "zib://bucket"); an error answer names it when it is not found.
  std::string target{};
};

// Makes a fresh stream of the same bytes, from the first byte, per attempt.
using BodyFactory = std::function<ClientResult<platform::BodyStream>()>;

// The body of a streamed request: either one stream that can be sent one
// time only, or a factory that makes a new stream for every attempt.
class StreamBody {
 public:
  static StreamBody once(platform::BodyStream stream);
  static StreamBody replayable(BodyFactory factory);

  bool is_replayable() const { return static_cast<bool>(factory_); }
  // The stream of the next attempt; an error once a one-shot stream is used.
  ClientResult<platform::BodyStream> take();

 private:
  std::optional<platform::BodyStream> once_;
  BodyFactory factory_;
};

struct StreamingOutgoingRequest {
  std::string method = "PUT";
  std::string url;
  std::string canonical_path;
  QueryMap query;
  platform::HttpHeaders headers;
  std::optional<StreamBody> body;
  std::string payload_hash;  // hex SHA-256 of the content, computed beforehand
  std::optional<std::size_t> body_limit;  // as OutgoingRequest::body_limit
  std::string target{};                   // as OutgoingRequest::target
};

// How a capped 2xx body ended: whole, not read at all because its declared
// length was over the cap, or stopped before the chunk that would pass it.
enum class BodyCut { None, Announced, Reached };

// The answer of one exchange. A 2xx body goes to the caller's sink when one
// was given (then `body` stays empty); every other body is kept here as an
// error body (platform/http/error_body.hpp): its start, a huge one cut.
struct ZibResponse {
  int status = 0;
  platform::HttpHeaders headers;
  std::string body;
  BodyCut body_cut = BodyCut::None;  // only with a body_limit
  std::string target{};              // the request's OutgoingRequest::target
};

using ResponseSink = platform::HttpClient::BodySink;

// The unified sign-in source of a client: keys are fetched per attempt.
struct UnifiedAuth {
  SigningScheme scheme = SigningScheme::V4;
  std::string region;
  std::string service;
  UnifiedCredentialLookup lookup;
};

using ClientAuth = std::variant<RequestSigner, UnifiedAuth>;

// Everything a client is built from, after profile checks.
struct ZibClientSettings {
  ClientAuth auth;
  EndpointSettings endpoints;
  std::string region;
  std::uint32_t max_retry_count = 3;
  platform::HttpClientOptions http;
  std::shared_ptr<agent::RequestIdTracker> request_ids;
  std::shared_ptr<PsmResolver> resolver;
  // How the retry loops wait; true when the wait ended for a shutdown
  // request (Ctrl-C), which ends the loop with the outcome in hand. Unset, it
  // waits on the process's shutdown notification; a test may record instead.
  std::function<bool(std::chrono::milliseconds)> sleep;
  // The bandwidth limiter of a transfer command, shared by all its clients;
  // it paces every body sent and every answer streamed to a sink.
  std::shared_ptr<platform::RateLimiter> bandwidth;
  // Noted on a refusal by the service (authentication failed, permission
  // denied): the settings the requests are signed with and where each came
  // from (CliError::signing_note).
  std::optional<std::string> signing_note{};
};

// The signer of one unified lookup result; an empty session token is none.
RequestSigner build_request_signer(SigningScheme scheme, std::string region, std::string service,
                                   const UnifiedCredentials& credentials);

class ZibClient {
 public:
  explicit ZibClient(ZibClientSettings settings);

  // aksk mode: compat mode when the compatibility set runs.
  static ClientResult<std::shared_ptr<ZibClient>> with_static_credentials(
      const Profile& profile, std::string_view service, const agent::RunContext& run,
      std::shared_ptr<agent::RequestIdTracker> request_ids);
  // unified mode: never compat mode, always V4.
  static ClientResult<std::shared_ptr<ZibClient>> with_unified_credentials(
      const Profile& profile, std::string_view service, const agent::RunContext& run,
      std::shared_ptr<agent::RequestIdTracker> request_ids, UnifiedCredentialLookup lookup);
  // Both use the run's User-Agent name; this takes it as `user_agent_name`.
  static ClientResult<std::shared_ptr<ZibClient>> from_profile(const Profile& profile, std::string_view service,
                                                              bool compat_mode,
                                                              std::shared_ptr<agent::RequestIdTracker> request_ids,
                                                              std::string_view user_agent_name,
                                                              std::optional<UnifiedCredentialLookup> lookup);

  // Endpoint operations over the client's settings.
  ClientResult<std::string> bucket_endpoint(std::string_view bucket) const;
  ClientResult<std::string> object_url(std::string_view bucket, std::string_view key) const;
  ClientResult<std::string> control_endpoint() const;
  std::string service_endpoint() const;
  ClientResult<std::string> bucket_request_path(std::string_view bucket) const;
  ClientResult<std::string> object_request_path(std::string_view bucket, std::string_view key) const;
  std::string build_query_string(const QueryMap& query) const;
  const std::optional<std::string>& account_id() const { return settings_.endpoints.account_id; }
  const std::string& region() const { return settings_.region; }
  bool compat_mode() const { return settings_.endpoints.compat_mode; }
  std::uint32_t max_retry_count() const { return settings_.max_retry_count; }
  const std::shared_ptr<PsmResolver>& resolver() const { return settings_.resolver; }

  // The keys of one attempt: the client's own, or a fresh unified lookup.
  ClientResult<RequestSigner> resolve_request_credentials() const;
  // The signer of one POST form upload.
  ClientResult<FormAuth> prepare_form_auth() const;

  // One attempt. Any status is a response; failures before an answer are
  // HTTP CliErrors, and errors of discovery, the URL or the keys pass through.
  ClientResult<ZibResponse> send_signed_request(const OutgoingRequest& request,
                                                const ResponseSink* sink = nullptr) const;
  ClientResult<ZibResponse> send_signed_streaming_request(StreamingOutgoingRequest& request,
                                                          const ResponseSink* sink = nullptr) const;

  // Sends and repeats while the outcome is retryable, at most
  // max_retry_count + 1 sends; returns the last response or error. Nothing is
  // retried once part of a 2xx body reached `sink`, and a streamed body is
  // retried only when it is replayable.
  ClientResult<ZibResponse> client_retry_loop(const OutgoingRequest& request,
                                              const ResponseSink* sink = nullptr) const;
  ClientResult<ZibResponse> client_retry_loop(StreamingOutgoingRequest& request,
                                              const ResponseSink* sink = nullptr) const;

  // Keeps the answer's request id in memory; passes a 2xx response through and
  // turns any other into the CliError of its status, naming the response's
  // target when it was not found.
  ClientResult<ZibResponse> check_response(ZibResponse response) const;

  // How every retry loop over this client waits between attempts: through
  // ZibClientSettings::sleep when set, else until the wait ends or a
  // shutdown request (Ctrl-C) cuts it short.
  platform::RetryPacing retry_pacing() const;

  // Sets the limiter of ZibClientSettings::bandwidth; call before the
  // client is shared.
  void limit_bandwidth(std::shared_ptr<platform::RateLimiter> limiter) { settings_.bandwidth = std::move(limiter); }
  // Sets ZibClientSettings::signing_note; call before the client is shared.
  void note_signing_sources(std::string note) { settings_.signing_note = std::move(note); }
  // A client of the same settings whose exchanges still go out once a
  // shutdown (Ctrl-C) stopped this one's: for the clean-up of an
  // interrupted transfer, such as aborting its multipart upload.
  std::shared_ptr<ZibClient> clean_up_client() const;

  // The last request id accepted by check_response, if any.
  std::optional<std::string> last_request_id() const;

 private:
  struct AttemptOutcome;
  // One attempt of `request`, its answer carrying the request's target. A
  // refused HEAD whose answer has no body to tell why is asked once more as
  // a GET of its first byte, whose error body gives the service's code and
  // message.
  AttemptOutcome attempt_request(const OutgoingRequest& request, std::string_view payload_hash,
                                 const ResponseSink* sink) const;
  AttemptOutcome attempt(std::string_view method, const std::string& url, const std::string& canonical_path,
                         const QueryMap& query, const platform::HttpHeaders& headers, std::string_view payload_hash,
                         platform::RequestBody body, const ResponseSink* sink,
                         std::optional<std::size_t> body_limit, const AnswerCheck& refuse_answer) const;
  // The shared retry loop over `one_attempt`; `replayable` is false for a
  // body that can be sent one time only.
  ClientResult<ZibResponse> repeat_attempts(std::string_view method, bool replayable,
                                            const std::function<AttemptOutcome()>& one_attempt) const;

  ZibClientSettings settings_;
  platform::HttpClient http_;
  mutable std::mutex last_id_mutex_;
  mutable std::optional<std::string> last_request_id_;
};

}  // namespace zib::infra
