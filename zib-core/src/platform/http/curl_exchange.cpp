#include "platform/http/curl_exchange.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/http/curl_error.hpp"
#include "platform/http/curl_library.hpp"
#include "platform/http/proxy.hpp"
#include "platform/http/redaction.hpp"

namespace zib::platform::http_detail {

namespace {

constexpr long kMaxRedirects = 10;
constexpr std::string_view kOversizedHeadMessage =
    "response header too large: a header line of the answer passed the transport's limit";
// Each pooled handle keeps only its latest connection open.
constexpr long kConnectionsPerHandle = 1;
constexpr const char* kAllowedProtocols = "http,https";

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

using Clock = std::chrono::steady_clock;

// Ends an exchange whose data stops or slows to a trickle once connected:
// no byte for a whole read timeout, or fewer than kMinBytesPerSpan in one
// read-timeout span. Time spent waiting for the bandwidth limiter is the
// caller's own pace and does not count.
struct StallWatch {
  static constexpr std::uint64_t kMinBytesPerSpan = 1024;

  std::chrono::milliseconds limit{0};  // 0: never
  bool watching = false;               // from the moment a connection is ready
  Clock::time_point last_activity;     // the last byte moved, or the start
  Clock::time_point span_start;
  std::uint64_t moved = 0;             // bytes sent or received so far
  std::uint64_t moved_at_span_start = 0;
  Clock::duration throttled_in_span{0};

  void start(Clock::time_point now) {
    watching = limit.count() > 0;
    last_activity = span_start = now;
    moved_at_span_start = moved;
    throttled_in_span = Clock::duration::zero();
  }

  void record(std::uint64_t bytes, Clock::duration throttled, Clock::time_point now) {
    moved += bytes;
    throttled_in_span += throttled;
    if (bytes > 0 || throttled.count() > 0) last_activity = now;
  }

  // The reason to give up, or nothing while the exchange keeps moving.
  std::optional<std::string> verdict(Clock::time_point now) {
    if (!watching) return std::nullopt;
    if (now - last_activity >= limit) return "no data moved for " + seconds_text() + " (read timeout)";
    if (now - span_start - throttled_in_span < limit) return std::nullopt;
    if (moved - moved_at_span_start < kMinBytesPerSpan) {
      return "fewer than " + std::to_string(kMinBytesPerSpan) + " bytes moved in " + seconds_text() +
             " (read timeout)";
    }
    span_start = now;
    moved_at_span_start = moved;
    throttled_in_span = Clock::duration::zero();
    return std::nullopt;
  }

  std::string seconds_text() const {
    const auto millis = limit.count();
    if (millis == 1000) return "1 second";
    if (millis % 1000 == 0) return std::to_string(millis / 1000) + " seconds";
    return std::to_string(millis) + " milliseconds";
  }
};

// Everything the callbacks of one exchange share.
struct ExchangeState {
  CURL* handle = nullptr;
  const HttpRequest* request = nullptr;
  const HeadHandler* on_head = nullptr;
  const BodySink* on_body = nullptr;
  const DebugSink* debug_sink = nullptr;
  const CancellationToken* cancel = nullptr;  // null when the request outlives it

  std::uint64_t body_offset = 0;       // request body bytes handed over so far
  std::optional<std::string> failure;  // why one of our callbacks stopped the transfer
  HttpErrorKind failure_kind = HttpErrorKind::Other;
  StallWatch stall;

  std::vector<HttpHeaders::Entry> header_lines;  // of the answer being received
  std::optional<HttpResponseHead> head;          // set once the final head is known

  // The secrets the request sent (as its outgoing header lines showed them),
  // masked wherever a later debug line echoes them.
  std::vector<std::string> sent_secrets;
};

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string exception_text(const char* what_failed) {
  try {
    throw;
  } catch (const std::exception& error) {
    return std::string(what_failed) + ": " + error.what();
  } catch (...) {
    return std::string(what_failed);
  }
}

// --- response head -------------------------------------------------------

void record_header_line(ExchangeState& state, std::string_view raw) {
  while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
  if (raw.empty()) return;
  if (raw.substr(0, 5) == "HTTP/") {
    // A new answer begins (after an interim 1xx, a proxy's CONNECT answer
    // or a followed redirect): only the final one's fields count.
    state.header_lines.clear();
    return;
  }
  if (raw.front() == ' ' || raw.front() == '\t') {
    if (!state.header_lines.empty()) {
      std::string& value = state.header_lines.back().second;
      value += ' ';
      value += trim(raw);
    }
    return;
  }
  const std::size_t colon = raw.find(':');
  if (colon == std::string_view::npos) return;
  state.header_lines.emplace_back(std::string(trim(raw.substr(0, colon))),
                                  std::string(trim(raw.substr(colon + 1))));
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<ExchangeState*>(user);
  const size_t length = size * count;
  try {
    state.stall.record(length, Clock::duration::zero(), Clock::now());
    record_header_line(state, std::string_view(data, length));
  } catch (...) {
    state.failure = exception_text("reading the response head failed");
    return 0;
  }
  return length;
}

// Fixes the final head and shows it to the caller; false stops the transfer.
bool deliver_head(ExchangeState& state) {
  if (state.head) return true;
  long status = 0;
  curl().easy_getinfo(state.handle, CURLINFO_RESPONSE_CODE, &status);
  HttpResponseHead head;
  head.status = static_cast<int>(status);
  for (auto& [name, value] : state.header_lines) head.headers.add(std::move(name), std::move(value));
  state.header_lines.clear();
  state.head = std::move(head);
  if (state.on_head == nullptr || !*state.on_head) return true;
  Expected<void, std::string> accepted = (*state.on_head)(*state.head);
  if (!accepted) {
    state.failure = std::move(accepted).error();
    return false;
  }
  return true;
}

// --- pace ----------------------------------------------------------------

// Waits for the bandwidth limiter (when there is one) before `bytes` move,
// and tells the stall watch that they moved.
void pay_bandwidth(ExchangeState& state, std::size_t bytes) {
  const auto started = Clock::now();
  if (state.request->bandwidth != nullptr) state.request->bandwidth->acquire(bytes);
  const auto now = Clock::now();
  state.stall.record(bytes, now - started, now);
}

// --- response body -------------------------------------------------------

size_t on_body_bytes(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<ExchangeState*>(user);
  const size_t length = size * count;
  try {
    if (!deliver_head(state)) return 0;
    pay_bandwidth(state, length);
    Expected<void, std::string> taken = (*state.on_body)(std::string_view(data, length));
    if (!taken) {
      state.failure = std::move(taken).error();
      return 0;
    }
  } catch (...) {
    state.failure = exception_text("the response body sink failed");
    return 0;
  }
  return length;
}

// --- request body --------------------------------------------------------

size_t read_bytes_body(ExchangeState& state, const std::string& bytes, char* buffer, size_t capacity) {
  const std::uint64_t left = bytes.size() - std::min<std::uint64_t>(state.body_offset, bytes.size());
  const size_t count = static_cast<size_t>(std::min<std::uint64_t>(left, capacity));
  std::memcpy(buffer, bytes.data() + state.body_offset, count);
  state.body_offset += count;
  return count;
}

size_t stop_upload(ExchangeState& state, std::string message) {
  state.failure = std::move(message);
  return CURL_READFUNC_ABORT;
}

size_t read_stream_body(ExchangeState& state, const BodyStream& stream, char* buffer, size_t capacity) {
  Expected<std::size_t, std::string> produced = stream.read(buffer, capacity);
  if (!produced) return stop_upload(state, std::move(produced).error());
  const std::size_t count = *produced;
  if (count > capacity) return stop_upload(state, "the request body reader wrote past its buffer");
  if (stream.size) {
    const std::uint64_t expected = *stream.size;
    if (count == 0 && state.body_offset < expected) {
      return stop_upload(state, "the request body ended after " + std::to_string(state.body_offset) + " of " +
                                    std::to_string(expected) + " bytes");
    }
    if (state.body_offset + count > expected) {
      return stop_upload(state, "the request body is longer than its announced " + std::to_string(expected) +
                                    " bytes");
    }
  }
  state.body_offset += count;
  return count;
}

size_t read_body(ExchangeState& state, char* buffer, size_t capacity) {
  if (const auto* bytes = std::get_if<std::string>(&state.request->body)) {
    return read_bytes_body(state, *bytes, buffer, capacity);
  }
  if (const auto* stream = std::get_if<BodyStream>(&state.request->body)) {
    return read_stream_body(state, *stream, buffer, capacity);
  }
  return 0;
}

size_t on_read_body(char* buffer, size_t size, size_t count, void* user) {
  auto& state = *static_cast<ExchangeState*>(user);
  const size_t capacity = size * count;
  try {
    const size_t produced = read_body(state, buffer, capacity);
    if (produced != CURL_READFUNC_ABORT) pay_bandwidth(state, produced);
    return produced;
  } catch (...) {
    return stop_upload(state, exception_text("the request body reader failed"));
  }
}

// The transport asks to go back in the body before sending it again.
int on_seek_body(void* user, curl_off_t offset, int origin) {
  auto& state = *static_cast<ExchangeState*>(user);
  if (origin != SEEK_SET || offset < 0) return CURL_SEEKFUNC_CANTSEEK;
  if (const auto* bytes = std::get_if<std::string>(&state.request->body)) {
    if (static_cast<std::uint64_t>(offset) > bytes->size()) return CURL_SEEKFUNC_FAIL;
    state.body_offset = static_cast<std::uint64_t>(offset);
    return CURL_SEEKFUNC_OK;
  }
  const auto* stream = std::get_if<BodyStream>(&state.request->body);
  if (stream != nullptr && offset == 0 && state.body_offset == 0) return CURL_SEEKFUNC_OK;
  if (stream == nullptr || offset != 0 || !stream->rewind) {
    state.failure = "the request body stream cannot be rewound to send it again";
    return CURL_SEEKFUNC_FAIL;
  }
  try {
    Expected<void, std::string> rewound = stream->rewind();
    if (!rewound) {
      state.failure = std::move(rewound).error();
      return CURL_SEEKFUNC_FAIL;
    }
  } catch (...) {
    state.failure = exception_text("rewinding the request body failed");
    return CURL_SEEKFUNC_FAIL;
  }
  state.body_offset = 0;
  return CURL_SEEKFUNC_OK;
}

// --- cancellation and stalls ---------------------------------------------

bool cancelled(const CancellationToken* cancel) { return cancel != nullptr && cancel->is_cancelled(); }

// Called about once a second even while nothing moves, and on every chunk.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& state = *static_cast<ExchangeState*>(user);
  if (cancelled(state.cancel)) {
    state.failure = std::string(kCancelledExchange);
    return 1;
  }
  try {
    if (std::optional<std::string> stalled = state.stall.verdict(Clock::now())) {
      state.failure = std::move(*stalled);
      state.failure_kind = HttpErrorKind::Timeout;
      return 1;
    }
  } catch (...) {
    state.failure = exception_text("watching the exchange failed");
    return 1;
  }
  return 0;
}

// Called once a connection is ready (new or reused), before the request
// goes out, and again for each followed redirect: the read timeout counts
// from here; the connect timeout covers what came before.
int on_connection_ready(void* user, char*, char*, int, int) {
  static_cast<ExchangeState*>(user)->stall.start(Clock::now());
  return CURL_PREREQFUNC_OK;
}

// --- diagnostics ---------------------------------------------------------

int on_debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto& state = *static_cast<ExchangeState*>(user);
  std::string_view prefix;
  switch (type) {
    case CURLINFO_TEXT: prefix = "* "; break;
    case CURLINFO_HEADER_IN: prefix = "< "; break;
    case CURLINFO_HEADER_OUT: prefix = "> "; break;
    default: return 0;  // bodies and TLS records never reach the sink
  }
  try {
    std::string_view text(data, size);
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty()) continue;
      if (type == CURLINFO_HEADER_OUT) {
        for (std::string& secret : secrets_of_debug_line(line)) state.sent_secrets.push_back(std::move(secret));
      }
      (*state.debug_sink)(mask_values(std::string(prefix) + redact_debug_line(line), state.sent_secrets));
    }
  } catch (...) {
    // Diagnostics must never break the exchange.
  }
  return 0;
}

// --- configuration -------------------------------------------------------

// Remembers the first option libcurl refused.
class OptionSetter {
 public:
  explicit OptionSetter(CURL* handle) : handle_(handle) {}

  template <typename Value>
  void set(CURLoption option, Value value) {
    const CURLcode code = curl().easy_setopt(handle_, option, value);
    if (code != CURLE_OK && first_failure_ == CURLE_OK) first_failure_ = code;
  }

  // For an option that only tunes performance: the request goes on without
  // it when libcurl refuses it (a handle that served an earlier request may
  // refuse a new receive buffer size).
  template <typename Value>
  void prefer(CURLoption option, Value value) {
    curl().easy_setopt(handle_, option, value);
  }

  CURLcode first_failure() const { return first_failure_; }

 private:
  CURL* handle_;
  CURLcode first_failure_ = CURLE_OK;
};

bool is_blank(std::string_view value) { return value.find_first_not_of(" \t") == std::string_view::npos; }

std::string header_line(const std::string& name, const std::string& value) {
  // libcurl drops "Name:" whose value is empty or blank; "Name;" sends the
  // field with an empty value, which is what a blank value is on the wire
  // (the blanks around a value are not part of it).
  return is_blank(value) ? name + ";" : name + ": " + value;
}

bool has_header(const HttpRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(),
                     [&](const auto& field) { return header_name_equals(field.first, name); });
}

constexpr long kUploadBufferSize = 1L << 20;
// The library's 16 KiB default costs a receive call and a poll per 16 KiB
// of a download.
constexpr long kReceiveBufferSize = 512L << 10;

HeaderList build_header_list(const HttpRequest& request) {
  curl_slist* list = nullptr;
  auto append = [&](const std::string& line) {
    curl_slist* grown = curl().slist_append(list, line.c_str());
    if (grown != nullptr) list = grown;
  };
  for (const auto& [name, value] : request.headers) append(header_line(name, value));
  // No "Expect: 100-continue" round trip unless the caller asks for it.
  if (!has_header(request, "Expect")) append("Expect:");
  return HeaderList(list);
}

bool method_takes_empty_body(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH";
}

void configure_method_and_body(OptionSetter& options, const HttpRequest& request) {
  const std::string& method = request.method;
  std::optional<curl_off_t> upload_size;
  if (const auto* bytes = std::get_if<std::string>(&request.body)) {
    upload_size = static_cast<curl_off_t>(bytes->size());
  } else if (const auto* stream = std::get_if<BodyStream>(&request.body)) {
    upload_size = stream->size ? static_cast<curl_off_t>(*stream->size) : curl_off_t{-1};
  } else if (method_takes_empty_body(method)) {
    upload_size = 0;  // sends "Content-Length: 0"
  }

  if (upload_size) {
    options.set(CURLOPT_UPLOAD, 1L);
    options.set(CURLOPT_INFILESIZE_LARGE, *upload_size);
    options.set(CURLOPT_READFUNCTION, &on_read_body);
    options.set(CURLOPT_SEEKFUNCTION, &on_seek_body);
    // Large reads from a streamed body: fewer calls into the reader, which
    // folds checksums over each block it hands out.
    if (std::holds_alternative<BodyStream>(request.body)) options.set(CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
    if (method != "PUT") options.set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    options.set(CURLOPT_NOBODY, 1L);
  } else if (method == "GET") {
    options.set(CURLOPT_HTTPGET, 1L);
    options.prefer(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  } else {
    options.set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }
}

// The tighter of the client's and the request's limits on the whole
// exchange; nothing when neither sets one.
std::optional<std::chrono::milliseconds> whole_exchange_limit(const HttpRequest& request,
                                                              const ExchangeSettings& settings) {
  std::optional<std::chrono::milliseconds> limit;
  if (settings.total_timeout.count() > 0) limit = settings.total_timeout;
  if (request.time_limit && request.time_limit->count() > 0) {
    limit = limit ? std::min(*limit, *request.time_limit) : *request.time_limit;
  }
  return limit;
}

void configure_transport(OptionSetter& options, const HttpRequest& request, const ExchangeSettings& settings,
                         const ProxySettings& proxy) {
  options.set(CURLOPT_NOSIGNAL, 1L);
  options.set(CURLOPT_URL, request.url.c_str());
  // The path goes out as built: "." and ".." segments of an object key are
  // not squashed into another resource than the one the request was signed
  // for.
  options.set(CURLOPT_PATH_AS_IS, 1L);
  options.set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  options.set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  options.set(CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  options.set(CURLOPT_MAXREDIRS, kMaxRedirects);
  options.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  options.set(CURLOPT_SSL_VERIFYPEER, 1L);
  options.set(CURLOPT_SSL_VERIFYHOST, 2L);
  options.set(CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  options.set(CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  options.set(CURLOPT_MAXCONNECTS, kConnectionsPerHandle);
  // Set both even when empty, so that libcurl never reads the environment.
  options.set(CURLOPT_PROXY, proxy.proxy.c_str());
  options.set(CURLOPT_NOPROXY, proxy.no_proxy.c_str());
  if (settings.connect_timeout.count() > 0) {
    options.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
  }
  // The read timeout is watched by on_progress (StallWatch). Only where
  // asked for is the whole exchange limited, since a large transfer can take
  // hours.
  if (const std::optional<std::chrono::milliseconds> limit = whole_exchange_limit(request, settings)) {
    options.set(CURLOPT_TIMEOUT_MS, static_cast<long>(limit->count()));
  }
  if (settings.user_agent) options.set(CURLOPT_USERAGENT, settings.user_agent->c_str());
}

void configure_callbacks(OptionSetter& options, ExchangeState& state, char* error_buffer) {
  options.set(CURLOPT_HEADERFUNCTION, &on_header);
  options.set(CURLOPT_HEADERDATA, &state);
  options.set(CURLOPT_WRITEFUNCTION, &on_body_bytes);
  options.set(CURLOPT_WRITEDATA, &state);
  options.set(CURLOPT_READDATA, &state);
  options.set(CURLOPT_SEEKDATA, &state);
  options.set(CURLOPT_ERRORBUFFER, error_buffer);
  options.set(CURLOPT_PREREQFUNCTION, &on_connection_ready);
  options.set(CURLOPT_PREREQDATA, &state);
  options.set(CURLOPT_NOPROGRESS, 0L);
  options.set(CURLOPT_XFERINFOFUNCTION, &on_progress);
  options.set(CURLOPT_XFERINFODATA, &state);
  if (state.debug_sink != nullptr && *state.debug_sink) {
    options.set(CURLOPT_VERBOSE, 1L);
    options.set(CURLOPT_DEBUGFUNCTION, &on_debug);
    options.set(CURLOPT_DEBUGDATA, &state);
  }
}

HttpFailureStage failure_stage(CURLcode code, HttpErrorKind kind, CURL* handle) {
  if (kind == HttpErrorKind::Connect || kind == HttpErrorKind::Certificate) return HttpFailureStage::Connecting;
  curl_off_t connect_time = 0;
  curl().easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connect_time);
  if (code == CURLE_OPERATION_TIMEDOUT) {
    return connect_time == 0 ? HttpFailureStage::Connecting : HttpFailureStage::Transfer;
  }
  switch (code) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WEIRD_SERVER_REPLY:
      return HttpFailureStage::Transfer;
    default:
      return HttpFailureStage::Unknown;
  }
}

// libcurl refuses an answer without a status line ("HTTP/0.9") as an
// unsupported protocol; before a connection, the same code refuses a URL.
bool answered_without_http(CURLcode code, CURL* handle) {
  if (code != CURLE_UNSUPPORTED_PROTOCOL) return false;
  curl_off_t connect_time = 0;
  curl().easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connect_time);
  return connect_time > 0;
}

HttpError make_error(CURLcode code, const ExchangeState& state, const char* error_buffer) {
  HttpError error;
  long status = 0;
  curl().easy_getinfo(state.handle, CURLINFO_RESPONSE_CODE, &status);
  if (status > 0) error.status = static_cast<int>(status);
  if (state.failure) {
    error.kind = state.failure_kind;
    error.message = *state.failure;
    if (error.kind == HttpErrorKind::Timeout) error.stage = HttpFailureStage::Transfer;
    return error;
  }
  error.kind = classify_curl_error(code);
  error.stage = failure_stage(code, error.kind, state.handle);
  error.unreachable = is_unreachable_endpoint(code);
  const bool has_detail = error_buffer[0] != '\0';
  const std::string detail = redact_text(has_detail ? error_buffer : curl().easy_strerror(code));
  if (error.status && !state.head && is_oversized_head(code)) {
    // The status line came, then a header line too large to take in.
    error.kind = HttpErrorKind::Malformed;
    error.stage = HttpFailureStage::Transfer;
    error.message = std::string(kOversizedHeadMessage);
  } else if (answered_without_http(code, state.handle)) {
    error.kind = HttpErrorKind::Malformed;
    error.stage = HttpFailureStage::Transfer;
    error.message = "the answer is not HTTP: " + detail;
  } else if (error.kind == HttpErrorKind::Certificate) {
    error.message = "TLS certificate refused: " + detail;
  } else {
    error.message = detail;
  }
  return error;
}

// A refused option is a fault of this request's settings (or, for
// CURLE_BAD_FUNCTION_ARGUMENT, possibly of the handle's leftover state), not
// of the network: nothing was sent.
HttpError setup_error(CURLcode code) {
  HttpError error;
  error.kind = HttpErrorKind::Other;
  error.stage = HttpFailureStage::SettingUp;
  error.message = std::string("the request could not be set up: ") + curl().easy_strerror(code);
  return error;
}

}  // namespace

Expected<HttpResponseHead, HttpError> perform_exchange(CURL* handle, const HttpRequest& request,
                                                       const ExchangeSettings& settings,
                                                       const HeadHandler& on_head, const BodySink& on_body) {
  ExchangeState state;
  state.handle = handle;
  state.request = &request;
  state.on_head = &on_head;
  state.on_body = &on_body;
  state.debug_sink = settings.debug_sink;
  state.stall.limit = settings.read_timeout;
  if (!request.outlives_cancel) state.cancel = settings.cancel;
  if (cancelled(state.cancel)) {
    return Unexpected(cancelled_exchange_error());
  }

  char error_buffer[CURL_ERROR_SIZE] = {};
  const HeaderList headers = build_header_list(request);
  const ProxySettings proxy = proxy_settings_for(request.url);

  OptionSetter options(handle);
  configure_transport(options, request, settings, proxy);
  configure_method_and_body(options, request);
  options.set(CURLOPT_HTTPHEADER, headers.get());
  configure_callbacks(options, state, error_buffer);
  if (options.first_failure() != CURLE_OK) return Unexpected(setup_error(options.first_failure()));

  const CURLcode result = curl().easy_perform(handle);
  if (result != CURLE_OK) return Unexpected(make_error(result, state, error_buffer));
  if (!deliver_head(state)) return Unexpected(make_error(result, state, error_buffer));
  return std::move(*state.head);
}

}  // namespace zib::platform::http_detail
