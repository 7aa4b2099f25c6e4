/*
 * Builds the client and carries out single request attempts. new_kelmor_client settles the
 * endpoint and refuses unsuitable ones before any state exists; the state is then shared as const,
 * so variants are made by copying it. send_authorized_attempt prepares URL, headers and
 * authorization in that order, sends, and hands back an answer of any status without retrying. A
 * file body is pulled through FileBodyReader's callbacks, and a length mismatch noted there
 * outranks the transport's own result.
 */
#include "kelmor/src/domain/client/kelmor_client.hpp"

#include <algorithm>
#include <fstream>

#include "kelmor/src/domain/client/response_headers.hpp"
#include "kelmor/src/domain/client/response_status.hpp"
#include "infra/user_agent/user_agent.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/http/proxy.hpp"

namespace zib::kelmor::domain {
namespace {

// Bearer tokens and security tokens travel only over TLS, except to a
// loopback address (local tests and tunnels).
platform::Expected<void, KelmorClientError> refuse_plain_http_with_secrets(const KelmorAuth& auth,
                                                                           const std::string& endpoint) {
  auto url = infra::parse_normalized_url(endpoint);
  if (!url || url->scheme != "http" || platform::is_loopback_host(url->host)) return {};
  const auto* keys = std::get_if<SigningCredentials>(&auth);
  // Fixed keys without a security token have no token to expose, so they may pass. OAuth and the
  // unified lookup leave keys null and are refused, the latter even though the lookup has not yet
  // told whether there is a session token.
  if (keys && !keys->security_token) return {};
  return platform::Unexpected(KelmorClientError::client(
      "refusing plain HTTP endpoint " + endpoint +
      ": tokens would travel unencrypted; use https:// (http:// is allowed only for loopback addresses)"));
}

// Streams a range of a local file as a request body, reopened for every
// send of the transport, and notes a file that does not hold the bytes the
// request announced.
class FileBodyReader {
 public:
  explicit FileBodyReader(FileBodySource source) : source_(std::move(source)) {}

  platform::BodyStream stream() {
    platform::BodyStream body;
    body.size = source_.length;
    body.read = [this](char* buffer, std::size_t capacity) { return read(buffer, capacity); };
    body.rewind = [this]() { return rewind(); };
    return body;
  }

  const std::optional<std::string>& mismatch() const { return mismatch_; }

 private:
  platform::Expected<void, std::string> rewind() {
    // The earlier send may have left the stream at end of file, so its flags are cleared too. With
    // sent_ back at zero the full range is due again.
    file_.close();
    file_.clear();
    sent_ = 0;
    return open();
  }

  platform::Expected<void, std::string> open() {
    // The shared digest restarts on opening, so bytes of an abandoned send do not fold into the
    // next one's checksum.
    if (source_.digest) *source_.digest = BodyDigest{};
    file_.open(source_.path, std::ios::binary);
    if (!file_) return platform::Unexpected("cannot open " + source_.path.string());
    file_.seekg(static_cast<std::streamoff>(source_.offset));
    if (!file_) return fail_short();
    return {};
  }

  platform::Expected<std::size_t, std::string> read(char* buffer, std::size_t capacity) {
    if (!file_.is_open()) {
      if (auto opened = open(); !opened) return platform::Unexpected(opened.error());
    }
    const std::uint64_t left = source_.length - sent_;
    if (left == 0) {
      // The announced range is used up. For a whole file one more byte is looked for: with 10
      // bytes announced and 12 on disk, the error says expected 10, got 12. A range of a larger
      // file skips this, as bytes after it are normal.
      if (!source_.range_of_larger_file && file_.peek() != std::char_traits<char>::eof()) {
        std::error_code ec;
        const std::uint64_t size = std::filesystem::file_size(source_.path, ec);
        // If the size cannot be read, one more than was sent is reported, the least there can be
        // once a further byte was found.
        const std::uint64_t actual = ec ? sent_ + 1 : size - source_.offset;
        mismatch_ = "body length mismatch: expected " + std::to_string(source_.length) + " bytes, got " +
                    std::to_string(actual) + " bytes";
        return platform::Unexpected(*mismatch_);
      }
      return std::size_t{0};
    }
    // Capped at what is left, so a file that grew does not send more than was announced.
    file_.read(buffer, static_cast<std::streamsize>(std::min<std::uint64_t>(left, capacity)));
    const auto got = static_cast<std::size_t>(file_.gcount());
    // A short read is passed on as it is; the file counts as ended early when a read brings
    // nothing while bytes are still due.
    if (got == 0) return fail_short();
    sent_ += got;
    if (source_.digest) {
      // The previous checksum goes in as the start value, so chunks of any size fold to the
      // checksum of the whole range.
      source_.digest->crc64 = platform::crc64(std::string_view(buffer, got), source_.digest->crc64);
      source_.digest->bytes += got;
    }
    return got;
  }

  platform::Unexpected<std::string> fail_short() {
    mismatch_ = "body length mismatch: expected " + std::to_string(source_.length) + " bytes, got " +
                std::to_string(sent_) + " bytes";
    return platform::Unexpected(*mismatch_);
  }

  FileBodySource source_;
  std::ifstream file_;
  std::uint64_t sent_ = 0;
  std::optional<std::string> mismatch_;
};

// Tab (0x09) and bytes from 0x80 up pass. The other control bytes are refused, CR and LF among
// them, which could end the header line early.
bool has_forbidden_token_byte(std::string_view token) {
  for (unsigned char c : token) {
    if (c <= 0x08 || (c >= 0x0A && c <= 0x1F) || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

std::optional<std::uint64_t> KelmorRequestBody::length() const {
  if (const auto* bytes = std::get_if<std::string>(&content)) return bytes->size();
  std::error_code ec;
  auto size = std::filesystem::file_size(std::get<std::filesystem::path>(content), ec);
  // An unreadable file gives no length rather than zero, which would pass for an empty body.
  if (ec) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

platform::Expected<KelmorClient, KelmorClientError> new_kelmor_client(KelmorAuth auth,
                                                                      const std::optional<std::string>& endpoint,
                                                                      const std::optional<std::string>& region,
                                                                      const KelmorHttpSettings& settings) {
  auto resolved = resolve_kelmor_endpoint(endpoint, region);
  if (!resolved) return platform::Unexpected(resolved.error());
  if (const auto* manager = std::get_if<TokenManager>(&auth)) {
    if (auto checked = check_oauth_endpoint_origins(*manager, resolved->endpoint); !checked) {
      return platform::Unexpected(KelmorClientError::auth(checked.error()));
    }
  }
  if (auto refused = refuse_plain_http_with_secrets(auth, resolved->endpoint); !refused) {
    return platform::Unexpected(refused.error());
  }
  platform::HttpClientOptions options;
  options.user_agent = infra::user_agent(settings.user_agent_name);
  options.connect_timeout =
      std::chrono::seconds(settings.connect_timeout.value_or(kDefaultConnectTimeoutSeconds));
  // The request timeout bounds the time without progress (or with only a
  // trickle) of any exchange, and the whole of small JSON calls (see
  // send_authorized_attempt); a file body may take as long as it needs while
  // data keeps moving.
  const auto request_timeout = std::chrono::seconds(settings.request_timeout.value_or(kDefaultRequestTimeoutSeconds));
  options.read_timeout = request_timeout;
  options.max_connections = static_cast<std::size_t>(settings.max_connections.value_or(kDefaultMaxConnections));
  // Exchanges stop when the process is asked to shut down (Ctrl-C).
  auto http = std::make_shared<platform::HttpClient>(platform::stopping_on_shutdown(options));
  // Filled by position, so the order must follow the members of State; signing_note keeps its
  // empty default. auth is moved here, after the checks that still read it.
  auto state = std::make_shared<KelmorClient::State>(KelmorClient::State{
      std::move(auth), resolved->endpoint, resolved->region, std::move(http),
      agent::new_request_tracker(), settings.max_retry_count.value_or(kDefaultMaxRetryCount), request_timeout});
  return KelmorClient(std::move(state));
}

KelmorClient with_request_tracker(const KelmorClient& client, std::shared_ptr<agent::RequestIdTracker> tracker) {
  // Copied because handles share their state as const. The copy holds the same HTTP client
  // pointer, so both handles go on using one client.
  auto state = std::make_shared<KelmorClient::State>(client.state());
  state->request_tracker = std::move(tracker);
  return KelmorClient(std::move(state));
}

KelmorClient with_signing_note(const KelmorClient& client, std::string note) {
  auto state = std::make_shared<KelmorClient::State>(client.state());
  state->signing_note = std::move(note);
  return KelmorClient(std::move(state));
}

platform::Expected<AuthorizedResponse, KelmorClientError> send_authorized_attempt(
    const KelmorClient& client, const KelmorRequest& request, const AccessTokenProvider& token_provider,
    const AttemptBodyHandler* body_handler) {
  auto url = build_request_url(client.endpoint(), request.path, request.query);
  if (!url) return platform::Unexpected(url.error());
  const std::string url_text = url->to_string();
  platform::HttpHeaders headers = request.headers;
  // Works on a copy of the request's headers. Values already set under these three names are
  // dropped, so the authorization comes from the client's own credentials.
  headers.remove("authorization");
  headers.remove("x-date");
  headers.remove("x-security-token");
  // Must come before signing, so that the signer is given the final content type, length and host.
  if (auto applied = apply_request_headers(*url, headers, request.content_type, request.content_length); !applied) {
    return platform::Unexpected(applied.error());
  }

  AuthorizedResponse response;
  auto sign_with = [&](const SigningCredentials& credentials) -> platform::Expected<void, KelmorClientError> {
    if (auto signed_ok = sign_fep_request(credentials, client.region(), request.method, request.path, url_text, headers);
        !signed_ok) {
      return signed_ok;
    }
    // Nothing an answer repeats of what this attempt sent may be shown.
    if (auto authorization = headers.get("authorization"); authorization && is_visible_text(*authorization)) {
      response.sensitive_values.push_back(*authorization);
    }
    if (!credentials.access_key_id.empty()) response.sensitive_values.push_back(credentials.access_key_id);
    if (credentials.security_token && !credentials.security_token->empty()) {
      response.sensitive_values.push_back(*credentials.security_token);
    }
    return {};
  };

  if (const auto* keys = std::get_if<SigningCredentials>(&client.auth())) {
    if (auto st = sign_with(*keys); !st) return platform::Unexpected(st.error());
  } else if (const auto* lookup = std::get_if<infra::UnifiedCredentialLookup>(&client.auth())) {
    auto found = (*lookup)();
    if (!found) return platform::Unexpected(KelmorClientError::credentials(found.error()));
    SigningCredentials credentials{found->access_key_id, found->secret_access_key, std::nullopt};
    if (!found->session_token.empty()) credentials.security_token = found->session_token;
    if (auto st = sign_with(credentials); !st) return platform::Unexpected(st.error());
  } else {
    const TokenManager& manager = *client.token_manager();
    // When the request names an instance, the stored credentials are checked against it before a
    // token is fetched, so a refusal costs neither a refresh nor a request.
    if (auto instance = instance_id_of_request(request.path, request.query.value_or(QueryPairs{}))) {
      if (auto guard = check_stored_credentials_instance(manager, *instance); !guard) {
        return platform::Unexpected(KelmorClientError::auth(guard.error()));
      }
    }
    auto token = token_provider ? token_provider(manager) : access_token_for_attempt(manager);
    if (!token) return platform::Unexpected(KelmorClientError::auth(token.error()));
    if (has_forbidden_token_byte(*token)) {
      return platform::Unexpected(KelmorClientError::client("invalid OAuth Authorization header"));
    }
    headers.set("authorization", "Bearer " + *token);
    if (!token->empty()) response.sensitive_values.push_back(*token);
    response.sent_access_token = *token;
  }

  platform::HttpRequest http_request;
  http_request.method = request.method;
  http_request.url = url_text;
  for (const auto& [name, value] : headers.entries()) http_request.headers.emplace_back(name, value);
  // Declared outside the branch because the stream's callbacks point into the reader: it has to
  // live through the send and is asked for a mismatch afterwards.
  std::shared_ptr<FileBodyReader> file_reader;
  if (request.file_body) {
    file_reader = std::make_shared<FileBodyReader>(*request.file_body);
    http_request.body = file_reader->stream();
  } else if (request.body) {
    http_request.body = *request.body;
  }
  // A redirect comes back as an ordinary answer, so the authorization header is not carried on to
  // another address.
  http_request.follow_redirects = false;
  http_request.bandwidth = request.bandwidth;
  http_request.outlives_cancel = request.outlives_shutdown;
  const auto total_limit = client.state().request_timeout;
  if (request.bounded_total_time) http_request.time_limit = total_limit;

  const auto started = std::chrono::steady_clock::now();
  bool head_seen = false;
  platform::HttpClient::HeadHandler on_head = [&](const platform::HttpResponseHead& head)
      -> platform::Expected<void, std::string> {
    // From here on a failure means a broken answer, not a missing one. Headers are masked before
    // the handler sees them.
    head_seen = true;
    response.status = static_cast<std::uint16_t>(head.status);
    response.headers = mask_answer_headers(head.headers, response.sensitive_values);
    if (body_handler && body_handler->on_head) return body_handler->on_head(response.status, response.headers);
    return {};
  };
  platform::HttpClient::BodySink sink = [&](std::string_view chunk) -> platform::Expected<void, std::string> {
    // With a handler the chunks bypass response.body, so a large download is not collected in
    // memory here.
    if (body_handler && body_handler->on_body) return body_handler->on_body(chunk);
    response.body.append(chunk);
    return {};
  };
  auto head = client.state().http->send_streaming(http_request, on_head, sink);
  // A failed file read also breaks the exchange, so the mismatch is looked at first and reported
  // as the cause. If an answer had begun, its request id is still recorded.
  if (file_reader && file_reader->mismatch()) {
    if (head_seen) record_response_request_id(client, response.status, response.headers);
    return platform::Unexpected(KelmorClientError::client(*file_reader->mismatch()));
  }
  if (!head) {
    platform::HttpError error = head.error();
    // Other timeouts have the same kind, so the elapsed time tells them apart: with a limit of 60
    // seconds, a timeout after 10 keeps its own message, while one after 60 is worded as the whole
    // operation's. The steady clock keeps changes of the system time out of this.
    const bool ran_out_of_time = request.bounded_total_time && error.kind == platform::HttpErrorKind::Timeout &&
                                 std::chrono::steady_clock::now() - started >= total_limit;
    if (ran_out_of_time) {
      error.message = "operation timed out after " + std::to_string(total_limit.count()) + " seconds";
    }
    if (!head_seen) return platform::Unexpected(record_transport_failure(client, std::move(error)));
    // The answer began: it is a response whose body did not arrive whole.
    if (!error.status) error.status = response.status;
    if (error.stage == platform::HttpFailureStage::Unknown) error.stage = platform::HttpFailureStage::Transfer;
    response.body_error = std::move(error);
  } else {
    response.status = static_cast<std::uint16_t>(head->status);
    response.headers = mask_answer_headers(head->headers, response.sensitive_values);
  }
  // Complete and broken answers both arrive here; an attempt without an answer has already left
  // through record_transport_failure.
  record_response_request_id(client, response.status, response.headers);
  return response;
}

}  // namespace zib::kelmor::domain
