/*
 * Accepts TCP connections and runs each on a detached thread, where the library parses and answers
 * one request through a stream that enforces the time and byte limits. serve() polls the listener
 * and hands accepted sockets to admit(), which registers them and starts run(); run() ends with
 * linger() and release(). The mutex guards the set of open connections, the queue of
 * unauthenticated ones and the stopping flag. Another thread ends a connection by shutting its
 * socket down; the owning thread then closes it and leaves the set, which stop() waits for.
 * bind_listener() has to succeed before serve() can accept anything.
 */
#include "mcp/guarded_http_server.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zib::mcp {

using Clock = std::chrono::steady_clock;

// Held by open_, by its own thread and, until it is authenticated or cut, by unauthenticated_, so
// the object outlives its removal from either container.
struct GuardedHttpServer::Connection {
  explicit Connection(GuardedHttpServer& owner, int socket, const HttpConnectionLimits& limits)
      : server(owner),
        fd(socket),
        read_deadline(Clock::now() + limits.header_timeout),
        read_budget(limits.max_header_bytes) {}

  GuardedHttpServer& server;
  // Closed only by the connection's own thread, under the server's mutex,
  // so that cut() never reaches a descriptor that has been reused.
  int fd;
  // Used by the connection's own thread only.
  Clock::time_point read_deadline;
  std::size_t read_budget;
  // Under the server's mutex.
  bool authenticated = false;
  bool was_cut = false;
  // Valid only while neither authenticated nor was_cut is set; whoever erases through it checks
  // both flags first, since erasing twice through one iterator is undefined.
  std::list<std::shared_ptr<Connection>>::iterator waiting_position;
};

namespace {

// What is left after a request has been answered is read and dropped for a
// moment, so that closing does not reset the connection before the client
// has read the answer.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 4 * 1024 * 1024;
// After a failed accept for want of descriptors, before trying again.
constexpr std::chrono::milliseconds kAcceptBackoff{50};
constexpr int kListenBacklog = 128;

// Set by run() around the library call, because authenticate_current_connection() takes no
// argument and can find its connection only through the thread.
thread_local GuardedHttpServer::Connection* current_connection = nullptr;

int milliseconds_until(Clock::time_point deadline) {
  // Rounds up, so 0.3 ms left gives 1; a 0 would make poll() spin until the deadline. The clamp
  // turns a passed deadline into 0, as a negative value would make poll() wait without end.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits until `fd` is ready for `events` or the deadline passes; false on
// the deadline.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, milliseconds_until(deadline));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    // A zero from poll() may only mean that the 60-second cap was reached: with 90 seconds left,
    // the first wait ends after 60 and the loop waits for the other 30.
    if (ready == 0 && Clock::now() >= deadline) return false;
  }
}

void address_of(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  if (got != 0 || address.sin_family != AF_INET) return;
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) != nullptr) ip = text;
  port = ntohs(address.sin_port);
}

// The library's view of one connection: reads held to the connection's
// deadline and byte budget, writes held to the write timeout.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(GuardedHttpServer::Connection& connection, const HttpConnectionLimits& limits)
      : connection_(connection), limits_(limits) {}

  bool is_readable() const override {
    // Buffered bytes have already left the socket, so poll() would not report them.
    return begin_ < end_ || wait_ready(connection_.fd, POLLIN, connection_.read_deadline);
  }

  // Whether the client takes data and is still there.
  bool is_writable() const override {
    if (!wait_ready(connection_.fd, POLLOUT, Clock::now() + limits_.write_timeout)) return false;
    char byte = 0;
    // Looks at the next byte without taking it. Zero means the client has closed its sending side,
    // which counts as gone here; a would-block error only means it is silent.
    const ssize_t peeked = ::recv(connection_.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0) return false;
    return peeked > 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      const ssize_t filled = fill();
      if (filled <= 0) return filled;
    }
    const std::size_t count = std::min(size, end_ - begin_);
    std::copy_n(buffer_.data() + begin_, count, ptr);
    begin_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    // One deadline covers the whole call, however many pieces the data goes out in; it is
    // consulted when the socket takes no more for now.
    const auto deadline = Clock::now() + limits_.write_timeout;
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t count = ::send(connection_.fd, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (count > 0) {
        sent += static_cast<std::size_t>(count);
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
          wait_ready(connection_.fd, POLLOUT, deadline)) {
        continue;
      }
      return -1;
    }
    return static_cast<ssize_t>(sent);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address_of(connection_.fd, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address_of(connection_.fd, false, ip, port);
  }
  socket_t socket() const override { return connection_.fd; }

 private:
  // Refills the buffer: the count read, 0 at the end of the stream, -1 when
  // the deadline passed, the budget is spent or the connection failed.
  ssize_t fill() {
    if (connection_.read_budget == 0) return -1;
    for (;;) {
      // Never asks for more than the budget, so the subtraction below cannot wrap. From 65536
      // bytes, a full read of 16384 leaves 49152; at 0, fill() fails without reading.
      const std::size_t want = std::min(buffer_.size(), connection_.read_budget);
      const ssize_t count = ::recv(connection_.fd, buffer_.data(), want, 0);
      if (count > 0) {
        connection_.read_budget -= static_cast<std::size_t>(count);
        begin_ = 0;
        end_ = static_cast<std::size_t>(count);
        return count;
      }
      if (count == 0) return 0;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      // The deadline is not moved by arriving data, so a client that sends a byte now and then
      // gains no time.
      if (!wait_ready(connection_.fd, POLLIN, connection_.read_deadline)) return -1;
    }
  }

  GuardedHttpServer::Connection& connection_;
  const HttpConnectionLimits& limits_;
  std::array<char, 16 * 1024> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// Ends the sending side and drops what the client still sends, for a
// moment at most.
void linger(int fd) {
  ::shutdown(fd, SHUT_WR);
  const auto deadline = Clock::now() + kLingerTime;
  std::array<char, 16 * 1024> scratch;
  std::size_t dropped = 0;
  // The deadline ends the wait for a silent client, the byte limit ends a fast sender. After cut()
  // the receive side is shut down, so the loop does not wait.
  while (dropped < kLingerBytes && wait_ready(fd, POLLIN, deadline)) {
    const ssize_t count = ::recv(fd, scratch.data(), scratch.size(), 0);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (count <= 0) return;
    dropped += static_cast<std::size_t>(count);
  }
}

platform::IoError socket_error(const std::string& what) {
  if (errno == 0) return platform::IoError{platform::IoErrorKind::Other, what + ": failed"};
  return platform::io_error_from_errno(errno, what);
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(HttpConnectionLimits limits) : limits_(limits) {
  int fds[2];
  // Non-blocking, so that stop(), which writes while it holds the mutex, cannot hang on a full
  // pipe. If creation fails, the descriptors stay -1 and bind_listener() returns an error.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = fds[0];
    wake_write_ = fds[1];
  }
}

GuardedHttpServer::~GuardedHttpServer() {
  // Connection threads use this object until release() is done, so they must be gone before the
  // members are. stop() does not wait for serve(), which must have returned by then.
  stop();
  svr_sock_ = INVALID_SOCKET;
  for (const int fd : {listen_fd_, wake_read_, wake_write_}) {
    if (fd >= 0) ::close(fd);
  }
}

platform::Expected<std::uint16_t, platform::IoError> GuardedHttpServer::bind_listener(
    const McpSocketAddress& address) {
  const std::string what = "bind " + format_socket_address(address);
  // inet_pton() rejects a malformed address without setting errno; cleared here, it makes
  // socket_error() report a plain failure instead of a stale code.
  errno = 0;
  if (wake_read_ < 0) return platform::Unexpected(socket_error("create wake-up pipe"));
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return platform::Unexpected(socket_error(what));
  // SO_REUSEADDR only: SO_REUSEPORT would let a second listener share the
  // port and take some of the connections.
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(address.port);
  socklen_t length = sizeof bound;
  // The first failing step ends the chain. getsockname() comes last and reads back the port the
  // system chose when port 0 was asked for.
  if (::inet_pton(AF_INET, address.ip.c_str(), &bound.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      ::listen(fd, kListenBacklog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    // Built before close(), which may overwrite errno.
    auto error = socket_error(what);
    ::close(fd);
    return platform::Unexpected(std::move(error));
  }
  listen_fd_ = fd;
  // The library ends content streams once this no longer names a socket.
  svr_sock_ = fd;
  return static_cast<std::uint16_t>(ntohs(bound.sin_port));
}

bool GuardedHttpServer::serve() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return true;
    }
    pollfd entries[2] = {{listen_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    const int ready = ::poll(entries, 2, -1);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0 || !(entries[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      admit(fd);
      continue;
    }
    switch (errno) {
      case EINTR:
      case EAGAIN:
      case ECONNABORTED:
      case EPROTO:
        continue;
      case EMFILE:
      case ENFILE:
      case ENOBUFS:
      case ENOMEM:
        // The pending connection keeps the listener readable, so without a pause the loop would
        // spin while resources are short.
        std::this_thread::sleep_for(kAcceptBackoff);
        continue;
      default:
        return false;
    }
  }
}

void GuardedHttpServer::stop() {
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    svr_sock_ = INVALID_SOCKET;
    for (const auto& connection : open_) cut(*connection);
    if (wake_write_ >= 0) {
      const char byte = 1;
      // The byte is never read, so the pipe stays readable and a serve() that is only about to
      // poll wakes as well.
      [[maybe_unused]] const auto ignored = ::write(wake_write_, &byte, 1);
    }
    // Waiting gives up the mutex, which release() needs to take its connection out of open_.
    all_released_.wait(lock, [this] { return open_.empty(); });
  }
}

void GuardedHttpServer::authenticate_current_connection() {
  if (current_connection != nullptr) current_connection->server.authenticate(*current_connection);
}

void GuardedHttpServer::admit(int fd) {
  std::shared_ptr<Connection> connection;
  {
    std::lock_guard lock(mutex_);
    // With the default limits, 256 open and none unauthenticated, the newcomer is closed. With 32
    // unauthenticated, the oldest is cut, which leaves 31, so the second check below does not cut
    // another.
    const bool full = open_.size() >= limits_.max_connections;
    if (stopping_ || (full && !push_out_oldest_unauthenticated())) {
      ::close(fd);
      return;
    }
    if (unauthenticated_.size() >= limits_.max_unauthenticated) push_out_oldest_unauthenticated();
    connection = std::make_shared<Connection>(*this, fd, limits_);
    open_.insert(connection);
    // Stored before the thread starts, so that authenticate() and release() find a valid position.
    connection->waiting_position = unauthenticated_.insert(unauthenticated_.end(), connection);
  }
  try {
    std::thread([this, connection] { run(connection); }).detach();
  } catch (const std::system_error&) {
    release(*connection);
  }
}

void GuardedHttpServer::run(const std::shared_ptr<Connection>& connection) {
  current_connection = connection.get();
  try {
    ConnectionStream stream(*connection, limits_);
    bool connection_closed = false;
    process_request(stream, true, connection_closed, nullptr);
  } catch (...) {
    // Nothing may leave the connection's thread; the connection just ends.
  }
  current_connection = nullptr;
  // Comes before release(), which closes the descriptor, and runs without the mutex, since it may
  // last a second.
  linger(connection->fd);
  release(*connection);
}

void GuardedHttpServer::authenticate(Connection& connection) {
  {
    std::lock_guard lock(mutex_);
    if (connection.was_cut || connection.authenticated) return;
    connection.authenticated = true;
    unauthenticated_.erase(connection.waiting_position);
  }
  // Replaces what is left of the header limits rather than adding to it: the rest of the request
  // gets the full body time and byte budget from this moment.
  connection.read_deadline = Clock::now() + limits_.body_timeout;
  connection.read_budget = limits_.max_request_bytes;
}

void GuardedHttpServer::release(Connection& connection) {
  std::lock_guard lock(mutex_);
  if (!connection.authenticated && !connection.was_cut) {
    unauthenticated_.erase(connection.waiting_position);
  }
  ::close(connection.fd);
  connection.fd = -1;
  const auto found = std::find_if(open_.begin(), open_.end(),
                                  [&](const auto& open) { return open.get() == &connection; });
  if (found != open_.end()) open_.erase(found);
  // Notified under the mutex, so stop() cannot return, and the destructor cannot destroy the
  // condition variable, before this call is done.
  all_released_.notify_all();
}

void GuardedHttpServer::cut(Connection& connection) {
  // Wakes a thread waiting in poll() but keeps the descriptor number taken. The connection stays
  // in open_ until its thread calls release().
  if (connection.fd >= 0) ::shutdown(connection.fd, SHUT_RDWR);
  if (!connection.authenticated && !connection.was_cut) {
    unauthenticated_.erase(connection.waiting_position);
  }
  connection.was_cut = true;
}

bool GuardedHttpServer::push_out_oldest_unauthenticated() {
  if (unauthenticated_.empty()) return false;
  // admit() appends at the end, so the front has waited longest.
  cut(*unauthenticated_.front());
  return true;
}

}  // namespace zib::mcp
