#pragma once

// The HTTP client of every service client: HTTPS with verification always on
// (plain HTTP for http:// URLs), pooled connections, proxies from the
// environment, and bodies sent and received whole or as streams.
//
// One HttpClient serves one service client and may be used by many threads
// at once. It never retries and never judges a status: any answer is a
// response, and failures before or during it are HttpError values:
//   Timeout      the connect time limit passed, data stopped or trickled for
//                read_timeout, or a whole-exchange limit ran out;
//   Connect      no connection (name not resolved, refused, TLS handshake failed);
//   Certificate  the server's TLS certificate was refused;
//   Interrupted  the connection broke or closed before the exchange was whole
//                (a reset, no answer at all, an answer cut short);
//   Malformed    the answer could not be read as HTTP (a header line too
//                large, a reply that is no HTTP answer, a broken encoding);
//   Other        anything else: a sink or reader error, a bad URL.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/concurrency/cancellation_token.hpp"
#include "platform/http/http_error.hpp"
#include "platform/http/http_request.hpp"
#include "platform/http/http_response.hpp"

namespace zib::platform {

struct HttpClientOptions {
  // Time allowed to open a connection, TLS handshake included; 0 leaves the
  // transport's own limit.
  std::chrono::milliseconds connect_timeout{10'000};
  // Once connected, an exchange during which no byte moves for this long, or
  // fewer than 1 KiB move in one such span (a trickle), ends with Timeout;
  // time spent waiting for the request's bandwidth limiter does not count.
  // 0 disables it. It never limits the whole exchange: large transfers may
  // take hours.
  std::chrono::milliseconds read_timeout{300'000};
  // A limit on the whole exchange, for short token and metadata requests;
  // 0 (the default) sets none. Running into it is a Timeout.
  std::chrono::milliseconds total_timeout{0};
  std::optional<std::string> user_agent;
  // The most connections kept open between requests (each reused by later
  // requests); 0 keeps none.
  std::size_t max_connections = 100;
  // When set, receives the lines of each exchange ("* " notes, "> " sent and
  // "< " received header lines) with secrets redacted; never any body.
  // Called from the threads that send, so it must be thread-safe. Unset, the
  // lines go to the diagnostic log (platform/log) when it lets them through.
  std::function<void(std::string_view line)> debug_sink;
  // When set and cancelled (Ctrl-C), exchanges stop: one not yet sent is not
  // sent, one in flight ends within about a second, both as an Other error
  // "the exchange was cancelled". Requests marked `outlives_cancel` (the
  // clean-up after an interruption) still go out.
  std::optional<CancellationToken> cancel;
};

// The options of a service client's HTTP client: its exchanges stop when
// the process is asked to shut down (Ctrl-C), unless the options bring a
// cancel token of their own.
HttpClientOptions stopping_on_shutdown(HttpClientOptions options);

class HttpClient {
 public:
  using BodySink = std::function<Expected<void, std::string>(std::string_view chunk)>;
  using HeadHandler = std::function<Expected<void, std::string>(const HttpResponseHead& head)>;

  explicit HttpClient(HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request and collects the whole answer; a body longer than
  // kInMemoryBodyLimit (announced or received) stops the exchange with an
  // Other error "response body too large: {} bytes". The body of an answer
  // with a status of 300 or more is collected as error_body.hpp tells: cut,
  // never refused.
  Expected<HttpResponse, HttpError> send(const HttpRequest& request) const;

  // Sends the request and hands the answer's body to `on_body` as it
  // arrives; returns the head once the body is complete. An error from the
  // sink stops the transfer with an Other error carrying its message.
  Expected<HttpResponseHead, HttpError> send_streaming(const HttpRequest& request,
                                                       const BodySink& on_body) const;

  // As above; `on_head` first sees the final answer's status and headers,
  // before any body byte reaches `on_body`, and may refuse it the same way
  // (for instance to keep an error answer out of a download's destination).
  Expected<HttpResponseHead, HttpError> send_streaming(const HttpRequest& request, const HeadHandler& on_head,
                                                       const BodySink& on_body) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zib::platform
