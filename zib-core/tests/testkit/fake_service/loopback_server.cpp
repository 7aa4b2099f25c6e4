#include "testkit/fake_service/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace zib::testkit {

namespace {

// A kept-alive connection that stays silent this long is closed.
constexpr std::chrono::seconds kIdleTimeout{5};

int bind_loopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

FakeResponse bad_request() {
  FakeResponse response;
  response.status = 400;
  response.body = "fake service: malformed request";
  return response;
}

}  // namespace

LoopbackServer::LoopbackServer(WireHandler handler, StallWait stall)
    : handler_(std::move(handler)), stall_(std::move(stall)) {
  listen_fd_ = bind_loopback(port_);
  if (listen_fd_ < 0) throw std::runtime_error("fake service: cannot bind a port on 127.0.0.1");
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::accept_loop() {
  while (true) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // the listener was shut down
    }
    // An answer goes out as a header block and a body, two writes: with
    // Nagle's rule the body would wait for the client's delayed
    // acknowledgement of the head, some 40 ms a request.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    reap_finished();
    Connection& connection = connections_.emplace_back();
    connection.fd = fd;
    connection.thread = std::thread([this, &connection] { serve(connection); });
  }
}

void LoopbackServer::serve(Connection& connection) {
  SocketStream stream(connection.fd);
  while (stream.wait_readable(kIdleTimeout)) {
    WireRequest request;
    const WireReadResult read = read_wire_request(stream, request);
    if (read == WireReadResult::Closed) break;
    if (read == WireReadResult::Malformed) {
      request.headers = {{"Connection", "close"}};
      write_wire_answer(stream, request, bad_request(), stall_);
      break;
    }
    if (!write_wire_answer(stream, request, handler_(request), stall_)) break;
  }
  std::lock_guard lock(mutex_);
  ::close(connection.fd);
  connection.finished = true;
}

// Under mutex_.
void LoopbackServer::reap_finished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (!it->finished) {
      ++it;
      continue;
    }
    it->thread.join();
    it = connections_.erase(it);
  }
}

void LoopbackServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    for (Connection& connection : connections_) {
      if (!connection.finished) ::shutdown(connection.fd, SHUT_RDWR);
    }
  }
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listen_fd_);
  for (Connection& connection : connections_) connection.thread.join();
  connections_.clear();
}

}  // namespace zib::testkit
