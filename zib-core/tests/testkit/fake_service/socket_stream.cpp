#include "testkit/fake_service/socket_stream.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace zib::testkit {

namespace {

// Within one request the client sends without pausing; this only ends a
// connection whose peer went silent half-way.
constexpr int kReadTimeoutMs = 30'000;

bool poll_for(int fd, short events, int timeout_ms) {
  pollfd entry{fd, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

bool SocketStream::wait_readable(std::chrono::milliseconds idle) {
  if (start_ < buffer_.size()) return true;
  return poll_for(fd_, POLLIN, static_cast<int>(idle.count())) && fill();
}

bool SocketStream::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  if (!poll_for(fd_, POLLIN, kReadTimeoutMs)) return false;
  char chunk[16 * 1024];
  ssize_t got = 0;
  do {
    got = ::recv(fd_, chunk, sizeof chunk, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  buffer_.append(chunk, static_cast<std::size_t>(got));
  return true;
}

bool SocketStream::read_line(std::string& line, std::size_t max_bytes) {
  while (true) {
    const std::size_t end = buffer_.find('\n', start_);
    if (end != std::string::npos) {
      std::size_t stop = end;
      if (stop > start_ && buffer_[stop - 1] == '\r') --stop;
      line.assign(buffer_, start_, stop - start_);
      start_ = end + 1;
      return line.size() <= max_bytes;
    }
    if (buffer_.size() - start_ > max_bytes || !fill()) return false;
  }
}

bool SocketStream::read_exact(std::size_t count, std::string& out) {
  while (buffer_.size() - start_ < count) {
    if (!fill()) return false;
  }
  out.append(buffer_, start_, count);
  start_ += count;
  return true;
}

void SocketStream::reset_on_close() {
  linger abort_on_close{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
}

bool SocketStream::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!poll_for(fd_, POLLOUT, kReadTimeoutMs)) return false;
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace zib::testkit
