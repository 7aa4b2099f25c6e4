/*
 * Finds, among the process's own open descriptors, the socket with a given pair of ports and
 * breaks its connection. The search reads /proc/self/fd, so it relies on Linux; the descriptor
 * itself stays open for its owner to close.
 */
#include "testkit/fake_service/connection_reset.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace zib::testkit {
namespace {

// Ports are stored in network byte order, hence ntohs. A descriptor that is no socket, or has no
// peer when one is asked for, gives nullopt.
std::optional<int> port_of(int fd, bool peer) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0) return std::nullopt;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return std::nullopt;
}

// Both ends of a loopback connection can live in this process: the other end has the same two
// ports swapped, so their order matters. A nullopt from port_of equals no port, which rules out
// plain files and listening sockets.
std::optional<int> find_socket(int local_port, int remote_port) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    if (port_of(fd, false) == local_port && port_of(fd, true) == remote_port) return fd;
  }
  return std::nullopt;
}

void block_broken_pipe_signal() {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);
}

}  // namespace

bool reset_loopback_connection(int local_port, int remote_port) {
  const std::optional<int> fd = find_socket(local_port, remote_port);
  if (!fd) return false;
  block_broken_pipe_signal();
  // With a zero linger, disconnecting sends a reset instead of a close.
  linger abort_on_close{1, 0};
  ::setsockopt(*fd, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
  sockaddr unspecified{};
  unspecified.sa_family = AF_UNSPEC;
  // Connecting to AF_UNSPEC dissolves the TCP connection; shutdown is the fallback.
  if (::connect(*fd, &unspecified, sizeof unspecified) != 0) ::shutdown(*fd, SHUT_RDWR);
  return true;
}

}  // namespace zib::testkit
