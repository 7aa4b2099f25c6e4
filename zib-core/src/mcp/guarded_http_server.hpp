#pragma once

// The connections of the SSE listener. The HTTP library parses requests,
// routes them and writes the answers; this layer owns the listening socket,
// accepts, and holds every connection to its limits, so that clients
// without the token cannot keep the listener from those with it:
// - a connection gets a few seconds and a few KiB for its request line and
//   headers, and once authenticated a few seconds more for its body;
// - only so many connections may wait to be authenticated at once; a new
//   one pushes out the one that has waited longest;
// - every connection has a thread of its own, and their number is bounded;
// - writes that the client does not take in time end the connection;
// - stop() cuts every connection at once.
// Each connection carries one request (answered with Connection: close).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_set>

#include <httplib.h>

#include "mcp/socket_address.hpp"
#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::mcp {

struct HttpConnectionLimits {
  std::size_t max_connections = 256;
  std::size_t max_unauthenticated = 32;
  std::chrono::milliseconds header_timeout{5000};
  std::chrono::milliseconds body_timeout{10000};
  // For each write, and for the check that a stream's client still reads.
  std::chrono::milliseconds write_timeout{10000};
  // The request line and headers of a connection not yet authenticated.
  std::size_t max_header_bytes = 64 * 1024;
  // Everything an authenticated request may send, framing included; the
  // routes hold the body itself to its own, smaller limit.
  std::size_t max_request_bytes = 32 * 1024 * 1024;
};

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(HttpConnectionLimits limits = {});
  // Stops, if that has not happened yet.
  ~GuardedHttpServer() override;
  GuardedHttpServer(const GuardedHttpServer&) = delete;
  GuardedHttpServer& operator=(const GuardedHttpServer&) = delete;

  // Binds and listens on the IPv4 address (port 0: any free port); gives
  // the bound port.
  platform::Expected<std::uint16_t, platform::IoError> bind_listener(
      const McpSocketAddress& address);

  // Accepts and serves connections until stop(); false when accepting
  // failed.
  bool serve();

  // Stops accepting, cuts every connection and waits until their threads
  // have let go of them. Safe from any thread, and more than once.
  void stop();

  // Called by the request check, on the thread that handles the request,
  // once the request has passed: its connection no longer counts as
  // waiting for authentication and gets the body's limits.
  static void authenticate_current_connection();

  struct Connection;

 private:
  void admit(int fd);
  void run(const std::shared_ptr<Connection>& connection);
  void authenticate(Connection& connection);
  void release(Connection& connection);
  // Under mutex_.
  void cut(Connection& connection);
  bool push_out_oldest_unauthenticated();

  const HttpConnectionLimits limits_;
  int listen_fd_ = -1;
  int wake_read_ = -1;
  int wake_write_ = -1;

  std::mutex mutex_;
  std::condition_variable all_released_;
  std::unordered_set<std::shared_ptr<Connection>> open_;
  // In the order they came.
  std::list<std::shared_ptr<Connection>> unauthenticated_;
  bool stopping_ = false;
};

}  // namespace zib::mcp
