#include "mcp/sse_transport.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "mcp/call_runner.hpp"
#include "mcp/http_security.hpp"
#include "mcp/sse_sessions.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/crypto/random.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/fs/fd_io.hpp"

namespace zib::mcp {
namespace {

constexpr std::size_t kMaxParallelToolCalls = 16;
// Every open event stream holds one HTTP worker, so the workers outnumber
// the sessions and posts always find a free one.
constexpr std::size_t kMaxSessions = 32;
constexpr std::size_t kHttpWorkers = kMaxSessions + 16;
constexpr std::size_t kMaxMessageBytes = 8 * 1024 * 1024;
// How often an idle stream checks that its client is still there.
constexpr std::chrono::milliseconds kStreamPatience{250};
constexpr std::chrono::milliseconds kShutdownPoll{100};
// An idle connection holds a worker, and stopping waits for it to time out.
constexpr time_t kKeepAliveSeconds = 1;

std::string make_token() { return platform::base64url_encode_nopad(platform::random_bytes(32)); }

platform::IoError bind_error(int error_number, const McpSocketAddress& address) {
  const std::string what = "bind " + format_socket_address(address);
  if (error_number == 0) return platform::IoError{platform::IoErrorKind::Other, what + ": failed"};
  return platform::io_error_from_errno(error_number, what);
}

// Binds and gives the bound port.
platform::Expected<std::uint16_t, platform::IoError> bind_listener(httplib::Server& server,
                                                                   const McpSocketAddress& address) {
  errno = 0;
  if (address.port == 0) {
    const int port = server.bind_to_any_port(address.ip);
    if (port <= 0 || port > 65535) return platform::Unexpected(bind_error(errno, address));
    return static_cast<std::uint16_t>(port);
  }
  if (!server.bind_to_port(address.ip, address.port)) {
    return platform::Unexpected(bind_error(errno, address));
  }
  return address.port;
}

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

void accept_message(SseSessionRegistry& registry, const httplib::Request& request,
                    httplib::Response& response) {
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
  session->protocol->receive(request.body);
  answer_plain(response, 202, "Accepted");
}

// SO_REUSEADDR only: the library's default adds SO_REUSEPORT, which would let
// a second listener share the port and take some of the connections.
void exclusive_port(socket_t socket) {
  int yes = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void configure(httplib::Server& server) {
  server.new_task_queue = [] { return new httplib::ThreadPool(kHttpWorkers); };
  server.set_socket_options(exclusive_port);
  server.set_address_family(AF_INET);
  server.set_payload_max_length(kMaxMessageBytes);
  server.set_keep_alive_timeout(kKeepAliveSeconds);
}

platform::Expected<void, platform::IoError> write_banner(std::uint16_t port,
                                                         const std::string& token) {
  const std::string banner = "MCP SSE listening on http://" +
                             format_socket_address(McpSocketAddress{"127.0.0.1", port}) +
                             "/sse\nAuthorization: Bearer " + token + "\n";
  return platform::write_all(STDERR_FILENO, banner, "standard error");
}

// Runs the listener on a thread of its own.
class ServerRun {
 public:
  explicit ServerRun(httplib::Server& server)
      : server_(server), thread_([this] {
          const bool listened = server_.listen_after_bind();
          std::lock_guard lock(mutex_);
          listened_ = listened;
          ended_ = true;
        }) {}
  ~ServerRun() {
    if (thread_.joinable()) thread_.join();
  }

  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

  // Stops the listener, waits for its workers and tells whether it had
  // listened without failing.
  bool stop() {
    // A stop that comes before the listener runs would be lost.
    while (!ended() && !server_.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_.stop();
    thread_.join();
    return listened_;
  }

 private:
  httplib::Server& server_;
  std::mutex mutex_;
  bool ended_ = false;
  bool listened_ = false;
  std::thread thread_;
};

void add_routes(httplib::Server& server, SseSessionRegistry& registry) {
  server.Get("/sse", [&registry](const httplib::Request&, httplib::Response& response) {
    open_event_stream(registry, response);
  });
  server.Post("/message", [&registry](const httplib::Request& request, httplib::Response& response) {
    accept_message(registry, request, response);
  });
}

// Serves until Ctrl-C or until the listener fails; then closes every
// stream and stops. False when the listener failed.
bool serve_until_shutdown(httplib::Server& server, SseSessionRegistry& registry) {
  ServerRun run(server);
  while (!platform::wait_for_shutdown(kShutdownPoll) && !run.ended()) {
  }
  registry.close_all();
  return run.stop();
}

}  // namespace

platform::Expected<void, platform::IoError> serve_mcp_sse(const McpServerHandler& handler,
                                                          const McpSocketAddress& address) {
  if (auto loopback = require_loopback_v4(address); !loopback) return loopback;

  httplib::Server server;
  configure(server);
  auto port = bind_listener(server, address);
  if (!port) return platform::Unexpected(std::move(port).error());

  const std::string token = make_token();
  install_security_check(server, HttpSecurityState(token, *port));
  // Outlive the listener's workers, which use them until it has stopped.
  ToolCallRunner runner(kMaxParallelToolCalls);
  SseSessionRegistry registry(handler, runner, kMaxSessions);
  add_routes(server, registry);

  if (auto banner = write_banner(*port, token); !banner) return banner;
  if (auto handlers = platform::install_shutdown_handlers(); !handlers) return handlers;

  const bool listened = serve_until_shutdown(server, registry);
  runner.drain();
  if (!listened) {
    return platform::Unexpected(
        platform::IoError{platform::IoErrorKind::Other, "the MCP SSE listener stopped accepting"});
  }
  return {};
}

}  // namespace zib::mcp
