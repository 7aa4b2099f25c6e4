#include "mcp/sse_transport.hpp"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <httplib.h>
#include <unistd.h>

#include "mcp/call_runner.hpp"
#include "mcp/guarded_http_server.hpp"
#include "mcp/http_security.hpp"
#include "mcp/sse_sessions.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/crypto/random.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/fs/fd_io.hpp"

namespace zib::mcp {
namespace {

constexpr std::size_t kMaxParallelToolCalls = 16;
// Tool calls of one session that may wait for a worker; more are refused.
constexpr std::size_t kMaxWaitingCallsPerSession = 32;
constexpr std::size_t kMaxSessions = 32;
constexpr std::size_t kMaxMessageBytes = 8 * 1024 * 1024;
// How often an idle stream checks that its client is still there.
constexpr std::chrono::milliseconds kStreamPatience{250};
constexpr std::chrono::milliseconds kShutdownPoll{100};
// After a forced stop has killed the children of the running tool calls,
// how long they get to return before the run ends without them.
constexpr std::chrono::milliseconds kForcedStopGrace{2000};

std::string make_token() { return platform::base64url_encode_nopad(platform::random_bytes(32)); }

McpHttpHeaders request_headers(const httplib::Request& request) {
  McpHttpHeaders headers;
  headers.reserve(request.headers.size());
  for (const auto& [name, value] : request.headers) headers.push_back({name, value});
  return headers;
}

void answer_plain(httplib::Response& response, int status, const std::string& body) {
  response.status = status;
  response.set_content(body, "text/plain; charset=utf-8");
}

void answer_rejection(httplib::Response& response, McpHttpRejection rejection) {
  const auto answer = mcp_http_rejection_response(rejection);
  response.status = answer.status;
  for (const auto& header : answer.headers) response.set_header(header.name, header.value);
  response.set_content(answer.body, answer.content_type);
}

// Runs the check before every route and before the not-found answer.
void install_security_check(httplib::Server& server, const HttpSecurityState& security) {
  server.set_pre_routing_handler(
      [security](const httplib::Request& request, httplib::Response& response) {
        const auto verdict = authorize_mcp_http_request(security, request_headers(request));
        if (!verdict) {
          answer_rejection(response, verdict.error());
          return httplib::Server::HandlerResponse::Handled;
        }
        GuardedHttpServer::authenticate_current_connection();
        // The server hands its own, mutable request object to the handlers;
        // none of them gets to see the credential.
        const_cast<httplib::Request&>(request).headers.erase("Authorization");
        return httplib::Server::HandlerResponse::Unhandled;
      });
}

void open_event_stream(SseSessionRegistry& registry, httplib::Response& response) {
  auto opened = registry.open();
  if (!opened) {
    answer_plain(response, 503, "too many MCP sessions");
    return;
  }
  auto session = std::move(*opened);
  response.set_header("Cache-Control", "no-cache");
  auto endpoint = sse_event("endpoint", "/message?sessionId=" + session->id);
  response.set_chunked_content_provider(
      "text/event-stream",
      [session, endpoint = std::move(endpoint), endpoint_sent = false](
          std::size_t, httplib::DataSink& sink) mutable {
        if (!endpoint_sent) {
          endpoint_sent = true;
          return sink.write(endpoint.data(), endpoint.size());
        }
        std::string event;
        switch (session->events->next(kStreamPatience, event)) {
          case SseEventQueue::Wait::Event:
            return sink.write(event.data(), event.size());
          case SseEventQueue::Wait::Idle:
            // False ends the stream when the client has gone away.
            return sink.is_writable();
          case SseEventQueue::Wait::Closed:
            sink.done();
            return true;
        }
        return false;
      },
      [&registry, id = session->id](bool) { registry.remove(id); });
}

// Whether the request declares a body longer than a message may be.
bool declares_too_long_body(const httplib::Request& request) {
  const auto declared = request.get_header_value("Content-Length");
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
  if (error == std::errc::result_out_of_range) return true;
  return error == std::errc() && end == declared.data() + declared.size() && length > kMaxMessageBytes;
}

// The body of a post, held to the message limit whatever its framing.
std::optional<std::string> read_message_body(const httplib::Request& request,
                                             const httplib::ContentReader& reader,
                                             httplib::Response& response) {
  if (declares_too_long_body(request)) {
    answer_plain(response, 413, "message too large");
    return std::nullopt;
  }
  std::string body;
  bool too_large = false;
  const bool complete = reader([&](const char* data, std::size_t length) {
    if (length > kMaxMessageBytes - body.size()) {
      too_large = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (too_large) {
    answer_plain(response, 413, "message too large");
    return std::nullopt;
  }
  if (!complete) {
    answer_plain(response, 400, "incomplete message");
    return std::nullopt;
  }
  return body;
}

void accept_message(SseSessionRegistry& registry, const httplib::Request& request,
                    const httplib::ContentReader& reader, httplib::Response& response) {
  const auto id = request.get_param_value("sessionId");
  if (id.empty()) {
    answer_plain(response, 400, "sessionId is required");
    return;
  }
  const auto session = registry.find(id);
  if (!session) {
    answer_plain(response, 404, "session not found");
    return;
  }
  const auto body = read_message_body(request, reader, response);
  if (!body) return;
  session->protocol->receive(*body);
  answer_plain(response, 202, "Accepted");
}

platform::Expected<void, platform::IoError> write_banner(std::uint16_t port,
                                                         const std::string& token) {
  const std::string banner = "MCP SSE listening on http://" +
                             format_socket_address(McpSocketAddress{"127.0.0.1", port}) +
                             "/sse\nAuthorization: Bearer " + token + "\n";
  return platform::write_all(STDERR_FILENO, banner, "standard error");
}

void add_routes(httplib::Server& server, SseSessionRegistry& registry) {
  server.Get("/sse", [&registry](const httplib::Request&, httplib::Response& response) {
    open_event_stream(registry, response);
  });
  server.Post("/message", [&registry](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
    accept_message(registry, request, reader, response);
  });
}

// Serves until Ctrl-C (or SIGTERM) or until accepting fails; then closes
// every stream and connection. False when accepting failed.
bool serve_until_shutdown(GuardedHttpServer& server, SseSessionRegistry& registry) {
  std::atomic<bool> ended{false};
  bool accepted = true;
  std::thread acceptor([&] {
    accepted = server.serve();
    ended = true;
  });
  while (!platform::wait_for_shutdown(kShutdownPoll) && !ended) {
  }
  registry.close_all();
  server.stop();
  acceptor.join();
  return accepted;
}

// Waits for the tool calls that are running; no answer reaches a client
// any more. A forced stop kills their children and waits only briefly.
void finish_running_calls(ToolCallRunner& runner) {
  runner.drop_waiting();
  while (!runner.wait_idle(kShutdownPoll)) {
    if (platform::forced_shutdown_requested()) {
      if (!runner.wait_idle(kForcedStopGrace)) runner.abandon();
      return;
    }
  }
}

}  // namespace

platform::Expected<void, platform::IoError> serve_mcp_sse(const McpServerHandler& handler,
                                                          const McpSocketAddress& address) {
  if (auto loopback = require_loopback_v4(address); !loopback) return loopback;

  GuardedHttpServer server;
  server.set_payload_max_length(kMaxMessageBytes);
  auto port = server.bind_listener(address);
  if (!port) return platform::Unexpected(std::move(port).error());

  const std::string token = make_token();
  install_security_check(server, HttpSecurityState(token, *port));
  // Outlive the listener's connections, which use them until it has stopped.
  ToolCallRunner runner(kMaxParallelToolCalls, kMaxWaitingCallsPerSession);
  SseSessionRegistry registry(handler, runner, kMaxSessions);
  add_routes(server, registry);

  if (auto banner = write_banner(*port, token); !banner) return banner;
  if (auto handlers = platform::install_shutdown_handlers(); !handlers) return handlers;

  const bool accepted = serve_until_shutdown(server, registry);
  finish_running_calls(runner);
  if (!accepted) {
    return platform::Unexpected(
        platform::IoError{platform::IoErrorKind::Other, "the MCP SSE listener stopped accepting"});
  }
  return {};
}

}  // namespace zib::mcp
