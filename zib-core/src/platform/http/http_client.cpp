/*
 * Sends HTTP requests over pooled libcurl handles, either streaming the answer's body to a
 * callback or collecting it in memory. The collecting send() is built on the streaming one: its
 * callbacks check the head, then gather the chunks, keeping an error answer's body apart from a
 * normal one. A streaming send checks the request, leases a handle from the session, runs the
 * exchange and gives the handle up when the lease ends.
 */
#include "platform/http/http_client.hpp"

#include <optional>
#include <string>
#include <utility>

#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/http/body_limit.hpp"
#include "platform/http/curl_exchange.hpp"
#include "platform/http/curl_session.hpp"
#include "platform/http/error_body.hpp"
#include "platform/http/request_check.hpp"
#include "platform/log/diagnostic_log.hpp"

namespace zib::platform {

namespace {

HttpError transport_unavailable(const std::string& reason) {
  return HttpError{HttpErrorKind::Other, std::nullopt, "the HTTP transport could not be started: " + reason};
}

}  // namespace

HttpClientOptions stopping_on_shutdown(HttpClientOptions options) {
  // A token the caller brought stays and takes the place of the shutdown token.
  if (!options.cancel) options.cancel = shutdown_token();
  return options;
}

// Holds what a client's sends share. HttpClient owns it through a pointer, so moving a client
// leaves the session and options at the same address.
struct HttpClient::Impl {
  explicit Impl(HttpClientOptions client_options)
      : options(with_diagnostic_sink(std::move(client_options))), session(options.max_connections) {}

  // Without a sink of the caller's, the exchanges go to the diagnostic log
  // when its filter lets "http" debug lines through.
  static HttpClientOptions with_diagnostic_sink(HttpClientOptions given) {
    if (!given.debug_sink) given.debug_sink = http_debug_sink();
    return given;
  }

  http_detail::ExchangeSettings exchange_settings() const {
    http_detail::ExchangeSettings settings;
    settings.connect_timeout = options.connect_timeout;
    settings.read_timeout = options.read_timeout;
    settings.total_timeout = options.total_timeout;
    settings.user_agent = options.user_agent;
    // Null means unset. This pointer and the next refer into this Impl's options, so the settings
    // must not outlive it.
    settings.debug_sink = options.debug_sink ? &options.debug_sink : nullptr;
    settings.cancel = options.cancel ? &*options.cancel : nullptr;
    return settings;
  }

  // Declared before the session because the constructor reads max_connections from it; by then
  // client_options has been moved from.
  HttpClientOptions options;
  // Mutable because acquire() changes the pool while the sends are const.
  mutable http_detail::CurlSession session;
};

HttpClient::HttpClient(HttpClientOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

Expected<HttpResponse, HttpError> HttpClient::send(const HttpRequest& request) const {
  std::string body;
  std::optional<HttpResponseHead> error_head;  // of an answer with an error body
  ErrorBodyCollector error_body;
  // The length of a HEAD answer describes the resource; no body follows.
  const bool bodiless = request.method == "HEAD";
  const HeadHandler check_length = [&](const HttpResponseHead& head) -> Expected<void, std::string> {
    if (has_error_body(head.status)) {
      // Copied because an exchange stopped later returns an error in place of the head.
      error_head = head;
      error_body.start(head.headers);
      return {};
    }
    if (bodiless) return {};
    const auto length = announced_body_length(head.headers);
    if (length && *length > kInMemoryBodyLimit) return Unexpected(body_too_large_message(*length));
    return {};
  };
  const BodySink collect = [&](std::string_view chunk) -> Expected<void, std::string> {
    if (error_head) return error_body.append(chunk);
    // Covers bodies whose length was not announced; checking before the append keeps body within
    // the limit.
    if (body.size() + chunk.size() > kInMemoryBodyLimit) return Unexpected(body_too_large_message(body.size() + chunk.size()));
    body.append(chunk);
    return {};
  };
  Expected<HttpResponseHead, HttpError> head = send_streaming(request, check_length, collect);
  // With 20 MiB announced, append() fails once 64 KiB have arrived, so send_streaming reports an
  // error although the answer is usable; stopped() tells that case from a real failure.
  if (!head && !error_body.stopped()) return Unexpected(std::move(head).error());
  // Must come before head is read: after a stopped exchange head holds an error.
  if (error_head) return HttpResponse{error_head->status, std::move(error_head->headers), error_body.take()};
  return HttpResponse{head->status, std::move(head->headers), std::move(body)};
}

Expected<HttpResponseHead, HttpError> HttpClient::send_streaming(const HttpRequest& request,
                                                                 const BodySink& on_body) const {
  return send_streaming(request, HeadHandler(), on_body);
}

Expected<HttpResponseHead, HttpError> HttpClient::send_streaming(const HttpRequest& request,
                                                                 const HeadHandler& on_head,
                                                                 const BodySink& on_body) const {
  if (std::optional<std::string> problem = http_detail::request_problem(request)) {
    return Unexpected(HttpError{HttpErrorKind::Other, std::nullopt, std::move(*problem)});
  }
  using Pick = http_detail::CurlSession::Pick;
  const http_detail::ExchangeSettings settings = impl_->exchange_settings();
  Expected<http_detail::CurlSession::Lease, std::string> acquired = impl_->session.acquire();
  if (!acquired) return Unexpected(transport_unavailable(acquired.error()));
  // Wrapped in optional because a lease cannot be assigned: the retry has to end this one and
  // emplace another.
  std::optional<http_detail::CurlSession::Lease> lease(std::move(*acquired));
  Expected<HttpResponseHead, HttpError> result =
      http_detail::perform_exchange(lease->get(), request, settings, on_head, on_body);
  // Retried only at this stage, where nothing has been sent, and only for a reused handle, so
  // there is at most one retry.
  if (!result && result.error().stage == HttpFailureStage::SettingUp && lease->reused()) {
    // What an earlier request left in the handle can make it refuse an
    // option; a fresh handle starts clean.
    lease->discard();
    lease.reset();
    Expected<http_detail::CurlSession::Lease, std::string> fresh = impl_->session.acquire(Pick::FreshHandle);
    if (!fresh) return Unexpected(transport_unavailable(fresh.error()));
    lease.emplace(std::move(*fresh));
    result = http_detail::perform_exchange(lease->get(), request, settings, on_head, on_body);
  }
  // A handle whose exchange failed keeps nothing worth reusing.
  if (!result) lease->discard();
  return result;
}

}  // namespace zib::platform
