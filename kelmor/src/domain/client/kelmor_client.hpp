#pragma once

// KelmorClient: the handle through which drive commands reach the drive
// REST API. It holds the authentication (fixed keys, the unified lookup or
// an OAuth token manager), the endpoint and region, the HTTP client and the
// request-id tracker, and sends one authorized attempt of a request.

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "agent/request_tracker.hpp"
#include "infra/unified_credentials/unified_credentials.hpp"
#include "kelmor/src/domain/http/client_error.hpp"
#include "kelmor/src/domain/http/endpoint.hpp"
#include "kelmor/src/domain/http/header_map.hpp"
#include "kelmor/src/domain/http/http_settings.hpp"
#include "kelmor/src/domain/client/signing.hpp"
#include "kelmor/src/domain/token_manager/credential_sources.hpp"
#include "platform/http/http_client.hpp"

namespace zib::kelmor::domain {

// In the order AkSk, OAuth, Unified.
using KelmorAuth = std::variant<SigningCredentials, TokenManager, infra::UnifiedCredentialLookup>;

// What a file body's latest attempt read, folded as it went out: its
// CRC-64/XZ and byte count. A rewind for a new attempt starts both again, so
// after a successful exchange they describe exactly the bytes sent.
struct BodyDigest {
  std::uint64_t crc64 = 0;
  std::uint64_t bytes = 0;
};

// The content of an upload before it is read: bytes in memory, or the whole
// content of a local file.
struct KelmorRequestBody {
  std::variant<std::string, std::filesystem::path> content;
  // Filled while a file content is sent, when set.
  std::shared_ptr<BodyDigest> digest = nullptr;
  // The byte count, or the file's size; none when its metadata cannot be read.
  std::optional<std::uint64_t> length() const;
};

// A request body streamed from a local file, `length` bytes from `offset`.
// Every attempt reads it again from the file; a file that ends early or
// holds more bytes than announced fails the attempt with a length mismatch.
struct FileBodySource {
  std::filesystem::path path;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  // True when the bytes after the range belong to the file (a part of it):
  // only a file that ends early is then a mismatch.
  bool range_of_larger_file = false;
  // Filled while the range is sent, when set.
  std::shared_ptr<BodyDigest> digest = nullptr;
};

struct KelmorRequest {
  std::string method = "GET";
  std::string path;  // identifiers inserted unencoded
  std::optional<QueryPairs> query;
  platform::HttpHeaders headers;
  std::optional<std::string> body;
  // Streamed in place of `body` when set.
  std::optional<FileBodySource> file_body;
  std::optional<std::string> content_type;
  std::optional<std::uint64_t> content_length;
  bool retry_safe = false;
  // A small JSON call is bounded by the request timeout as a whole (the
  // drive client's total request timeout); any other exchange (file bodies)
  // only by the connect and read timeouts.
  bool bounded_total_time = true;
  // The command's bandwidth limiter, asked for every chunk of the body and
  // of the answer; none for calls that move no file content.
  platform::RateLimiter* bandwidth = nullptr;
  // Sent even once a shutdown (Ctrl-C) stopped every other exchange: the
  // clean-up of an interrupted transfer.
  bool outlives_shutdown = false;
};

struct AuthorizedResponse {
  std::uint16_t status = 0;
  platform::HttpHeaders headers;
  std::string body;  // empty when the body went to a handler
  std::vector<std::string> sensitive_values;
  std::optional<std::string> sent_access_token;  // OAuth mode only
  // Set when the answer began but its body did not arrive whole (broken
  // off, timed out, or stopped by the body handler).
  std::optional<platform::HttpError> body_error;
};

class KelmorClient {
 public:
  struct State {
    KelmorAuth auth;
    std::string endpoint;
    std::string region;
    std::shared_ptr<platform::HttpClient> http;
    std::shared_ptr<agent::RequestIdTracker> request_tracker;
    std::uint32_t max_retry_count = kDefaultMaxRetryCount;
    std::chrono::seconds request_timeout{kDefaultRequestTimeoutSeconds};
    // Noted on a refusal by the service (401, 403): what the requests are
    // signed with and where each value came from.
    std::optional<std::string> signing_note{};
  };

  explicit KelmorClient(std::shared_ptr<const State> state) : state_(std::move(state)) {}
  const State& state() const { return *state_; }
  const KelmorAuth& auth() const { return state_->auth; }
  const std::string& endpoint() const { return state_->endpoint; }
  const std::string& region() const { return state_->region; }
  std::uint32_t max_retry_count() const { return state_->max_retry_count; }
  const TokenManager* token_manager() const { return std::get_if<TokenManager>(&state_->auth); }

 private:
  std::shared_ptr<const State> state_;
};

platform::Expected<KelmorClient, KelmorClientError> new_kelmor_client(KelmorAuth auth,
                                                                      const std::optional<std::string>& endpoint,
                                                                      const std::optional<std::string>& region,
                                                                      const KelmorHttpSettings& settings);

// The client reporting into `tracker`; other copies keep theirs.
KelmorClient with_request_tracker(const KelmorClient& client, std::shared_ptr<agent::RequestIdTracker> tracker);

// The client noting `note` on the service's refusals; other copies do not.
KelmorClient with_signing_note(const KelmorClient& client, std::string note);

// Supplies the Access Token of an OAuth attempt; without one the attempt
// takes access_token_for_attempt (a usable stored token, refreshed under the
// lock when needed, or the environment token).
using AccessTokenProvider = std::function<platform::Expected<std::string, agent::CliError>(const TokenManager&)>;

// Receives the body of an answer as it arrives (downloads).
using ResponseBodySink = platform::HttpClient::BodySink;

// How one attempt takes in its answer: `on_head` sees the status and
// headers before any body byte, `on_body` each chunk; either may stop the
// transfer with an error, which leaves the answer with a body_error.
struct AttemptBodyHandler {
  std::function<platform::Expected<void, std::string>(std::uint16_t status, const platform::HttpHeaders& headers)>
      on_head;
  ResponseBodySink on_body;
};

// One attempt of a request: URL, headers, signature or bearer token, send.
// An answer of any status is handed back; the caller judges it
// (parse_fep_error_response) and, in OAuth mode, calls force_refresh once
// after a 401 with `sent_access_token`. Without a handler the body is
// collected into `body`.
platform::Expected<AuthorizedResponse, KelmorClientError> send_authorized_attempt(
    const KelmorClient& client, const KelmorRequest& request, const AccessTokenProvider& token_provider,
    const AttemptBodyHandler* body_handler = nullptr);

}  // namespace zib::kelmor::domain
