#pragma once

// A loopback HTTP/1.1 server ruder than the shared fakes can be, for stall
// tests: per request it answers whole, stays silent, or sends its head and
// then one body byte a second. Everything stops when it is destroyed (or
// stop() is called): silent and dripping connections are closed then.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zib::trickle_test {

enum class Manner { Answer, Silent, Drip };

struct TrickleReply {
  Manner manner = Manner::Answer;
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};                         // Answer: sent whole
  std::uint64_t announced_length = 100000;  // Drip: the Content-Length sent
};

struct TrickleRequest {
  std::string method;
  std::string target;  // path and query as sent
};

class TrickleServer {
 public:
  using Route = std::function<TrickleReply(const TrickleRequest&)>;

  explicit TrickleServer(Route route) : route_(std::move(route)) {
    ::pipe(stop_pipe_);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~TrickleServer() {
    stop();
    ::close(listener_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
  }

  TrickleServer(const TrickleServer&) = delete;
  TrickleServer& operator=(const TrickleServer&) = delete;

  void stop() {
    if (stopped_.exchange(true)) return;
    const char byte = 's';
    (void)!::write(stop_pipe_[1], &byte, 1);  // stays readable: wakes every waiter
    acceptor_.join();
    std::vector<std::thread> connections;
    {
      std::lock_guard lock(mutex_);
      connections.swap(connections_);
    }
    for (std::thread& connection : connections) connection.join();
  }

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_.load(); }

 private:
  // Waits until `fd` is readable or the server stops; false on stop or
  // after `wait` passed without input.
  bool wait_readable(int fd, std::chrono::milliseconds wait) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(wait.count()));
    if (ready <= 0 || (fds[1].revents & POLLIN) != 0) return false;
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }

  void accept_loop() {
    while (wait_readable(listener_, std::chrono::hours(1))) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] {
        serve(fd);
        ::close(fd);
      });
    }
  }

  static bool send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Reads one request (head and a Content-Length body); false when the
  // connection ended or the server stops.
  bool read_request(int fd, std::string& pending, TrickleRequest& request) {
    std::size_t head_end;
    while ((head_end = pending.find("\r\n\r\n")) == std::string::npos) {
      if (!read_more(fd, pending)) return false;
    }
    const std::string head = pending.substr(0, head_end);
    pending.erase(0, head_end + 4);
    const std::size_t first_space = head.find(' ');
    const std::size_t second_space = head.find(' ', first_space + 1);
    request.method = head.substr(0, first_space);
    request.target = head.substr(first_space + 1, second_space - first_space - 1);
    std::size_t body_length = 0;
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const std::size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
      body_length = std::stoul(lower.substr(at + 17));
    }
    while (pending.size() < body_length) {
      if (!read_more(fd, pending)) return false;
    }
    pending.erase(0, body_length);
    return true;
  }

  bool read_more(int fd, std::string& pending) {
    if (!wait_readable(fd, std::chrono::hours(1))) return false;
    char buffer[8192];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  static std::string head_text(const TrickleReply& reply, std::uint64_t length) {
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nContent-Length: " +
                       std::to_string(length) + "\r\n";
    for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
    return text + "\r\n";
  }

  // Until the client goes away or the server stops.
  void stay_silent(int fd) {
    char buffer[4096];
    while (wait_readable(fd, std::chrono::hours(1))) {
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
  }

  void drip(int fd, const TrickleReply& reply) {
    if (!send_all(fd, head_text(reply, reply.announced_length))) return;
    char buffer[4096];
    for (std::uint64_t sent = 0; sent < reply.announced_length; ++sent) {
      // A second between bytes, cut short when the client closes or the
      // server stops.
      if (wait_readable(fd, std::chrono::seconds(1))) {
        if (stopped_ || ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return;
      }
      if (stopped_ || !send_all(fd, "x")) return;
    }
  }

  void serve(int fd) {
    std::string pending;
    TrickleRequest request;
    while (read_request(fd, pending, request)) {
      ++requests_;
      const TrickleReply reply = route_(request);
      // A HEAD answer has no body to drip: its head is sent whole.
      if (request.method == "HEAD" && reply.manner == Manner::Drip) {
        if (!send_all(fd, head_text(reply, reply.announced_length))) return;
        continue;
      }
      switch (reply.manner) {
        case Manner::Silent: return stay_silent(fd);
        case Manner::Drip: return drip(fd, reply);
        case Manner::Answer: {
          std::string text = head_text(reply, reply.body.size());
          if (request.method != "HEAD") text += reply.body;
          if (!send_all(fd, text)) return;
        }
      }
    }
  }

  Route route_;
  int stop_pipe_[2] = {-1, -1};
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopped_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace zib::trickle_test
