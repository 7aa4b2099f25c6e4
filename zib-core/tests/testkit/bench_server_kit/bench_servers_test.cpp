// The benchmark servers serve measurements, so their answers must be right
// on a kept-alive connection, under a burst of connections and for cut or
// empty bodies. Each case starts the built server and talks raw HTTP to it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
constexpr auto kDeadline = 30s;

// One started server: its pid and the port it printed.
class BenchServer {
 public:
  explicit BenchServer(const char* binary) {
    data_ = std::filesystem::temp_directory_path() / ("bench-server-test-" + std::to_string(::getpid()) + "-" +
                                                      std::filesystem::path(binary).filename().string());
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(binary, binary, data_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The port line, waited for with a deadline like every other answer.
    std::string line;
    char c = 0;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd waiting{out[0], POLLIN, 0};
      if (::poll(&waiting, 1, 200) <= 0) continue;
      if (::read(out[0], &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    ::close(out[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
  }
  ~BenchServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGCONT);
      ::kill(pid_, SIGTERM);
      // A server still draining connections gets a while to end, then is
      // killed: the test never waits on it without a bound.
      const auto deadline = std::chrono::steady_clock::now() + kDeadline;
      while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, nullptr, 0);
          break;
        }
        ::usleep(20'000);
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  std::filesystem::path data_;
  pid_t pid_ = -1;
  int port_ = 0;
};

int connect_to(int port, bool blocking = true) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return fd;
}

void send_all(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Reads until `done` holds for what arrived, the peer closes, or the
// deadline passes; returns what arrived.
template <typename Done>
std::string read_until(int fd, Done done) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  char buffer[4096];
  while (!done(text) && std::chrono::steady_clock::now() < deadline) {
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, 200) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Sends one request on an open connection and reads its whole answer (the
// headers and Content-Length bytes); empty when no whole answer arrives.
std::string round_trip(int fd, const std::string& request) {
  send_all(fd, request);
  const auto whole = [](const std::string& t) {
    const auto end = t.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const auto length_at = t.find("Content-Length: ");
    if (length_at == std::string::npos || length_at > end) return false;
    return t.size() >= end + 4 + std::stoul(t.substr(length_at + 16));
  };
  const std::string answer = read_until(fd, whole);
  return whole(answer) ? answer : std::string();
}

// Sends one request on a new connection and returns the status line.
std::string status_of(int port, const std::string& request) {
  const int fd = connect_to(port);
  send_all(fd, request);
  const std::string answer = read_until(fd, [](const std::string& t) { return t.find("\r\n") != std::string::npos; });
  ::close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

TEST(BenchObjectServer, EmptyObjectEndsOnAKeptAliveConnection) {
  BenchServer server(BENCH_OBJECT_SERVER);
  ASSERT_GT(server.port(), 0);
  EXPECT_EQ(status_of(server.port(), "PUT /b/empty HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"),
            "HTTP/1.1 200 OK");
  // Both answers end on the one kept-alive connection.
  const int fd = connect_to(server.port());
  const std::string get = "GET /b/empty HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string first = round_trip(fd, get);
  const std::string second = round_trip(fd, get);
  ::close(fd);
  EXPECT_TRUE(first.starts_with("HTTP/1.1 200")) << first;
  EXPECT_TRUE(second.starts_with("HTTP/1.1 200")) << second;
}

TEST(BenchObjectServer, CutUploadIsNotStored) {
  BenchServer server(BENCH_OBJECT_SERVER);
  ASSERT_GT(server.port(), 0);
  const int fd = connect_to(server.port());
  send_all(fd, "PUT /b/cut HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x'));
  ::shutdown(fd, SHUT_WR);
  // The server closes the connection once its handler has run.
  read_until(fd, [](const std::string&) { return false; });
  ::close(fd);
  EXPECT_EQ(status_of(server.port(), "HEAD /b/cut HTTP/1.1\r\nHost: x\r\n\r\n"), "HTTP/1.1 404 Not Found");
}

// What a generic client of the common object-storage dialect sends: a bucket
// creation, and a completion whose parts put the ETag before the number.
TEST(BenchObjectServer, SpeaksTheCommonDialect) {
  BenchServer server(BENCH_OBJECT_SERVER);
  ASSERT_GT(server.port(), 0);
  const int fd = connect_to(server.port());
  EXPECT_TRUE(round_trip(fd, "PUT /bench HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n").starts_with("HTTP/1.1 200"));
  const std::string started = round_trip(fd, "POST /bench/k?uploads HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  const auto id_at = started.find("<UploadId>") + 10;
  const std::string id = started.substr(id_at, started.find("</UploadId>") - id_at);
  const std::string part = round_trip(fd, "PUT /bench/k?partNumber=1&uploadId=" + id +
                                            " HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
  const auto etag_at = part.find("ETag: ") + 6;
  std::string etag = part.substr(etag_at, part.find("\r\n", etag_at) - etag_at);
  etag = "&quot;" + etag.substr(1, etag.size() - 2) + "&quot;";  // as the client escapes it
  const std::string completion = "<CompleteMultipartUpload><Part><ETag>" + etag +
                                 "</ETag><PartNumber>1</PartNumber></Part></CompleteMultipartUpload>";
  const std::string completed = round_trip(fd, "POST /bench/k?uploadId=" + id + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                                 std::to_string(completion.size()) + "\r\n\r\n" + completion);
  ::close(fd);
  EXPECT_TRUE(completed.starts_with("HTTP/1.1 200")) << completed;
  EXPECT_NE(completed.find("<CompleteMultipartUploadResult>"), std::string::npos) << completed;
}

TEST(BenchServers, RequestWithoutBodyIsAnsweredWithoutWaitingForOne) {
  struct Case {
    const char* binary;
    std::string bodiless;
  };
  const std::vector<Case> cases = {
      {BENCH_OBJECT_SERVER, "POST /b/k?uploads HTTP/1.1\r\nHost: x\r\n\r\n"},
      {BENCH_DRIVE_SERVER, "POST /v1/instances/i/spaces/s/files/k:initiateMultipart HTTP/1.1\r\nHost: x\r\n\r\n"},
  };
  for (const Case& c : cases) {
    BenchServer server(c.binary);
    ASSERT_GT(server.port(), 0);
    // A server that waits for a body that was never announced reads until
    // the connection closes or its read timeout (longer than our deadline)
    // passes, so no answer arrives in time.
    const int fd = connect_to(server.port());
    const std::string first = round_trip(fd, c.bodiless);
    EXPECT_TRUE(first.starts_with("HTTP/1.1 200")) << c.binary << "\n" << first;
    const std::string second = first.empty() ? std::string() : round_trip(fd, c.bodiless);
    ::close(fd);
    EXPECT_TRUE(second.starts_with("HTTP/1.1 200")) << c.binary << "\n" << second;
  }
}

TEST(BenchServers, ExpectContinueIsAnsweredInAnyLetterCase) {
  for (const char* binary : {BENCH_OBJECT_SERVER, BENCH_DRIVE_SERVER}) {
    BenchServer server(binary);
    ASSERT_GT(server.port(), 0);
    for (const char* expect : {"100-continue", "100-Continue", "100-CONTINUE"}) {
      const int fd = connect_to(server.port());
      send_all(fd, std::string("PUT /b/k HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nExpect: ") + expect + "\r\n\r\n");
      const std::string interim = read_until(fd, [](const std::string& t) { return t.find("\r\n\r\n") != std::string::npos; });
      ::close(fd);
      EXPECT_TRUE(interim.starts_with("HTTP/1.1 100 Continue\r\n")) << binary << " " << expect << "\n" << interim;
    }
  }
}

TEST(BenchServers, BurstOfConnectionsIsQueuedNotDropped) {
  for (const char* binary : {BENCH_OBJECT_SERVER, BENCH_DRIVE_SERVER}) {
    BenchServer server(binary);
    ASSERT_GT(server.port(), 0);
    // While the server is stopped nothing is accepted: every handshake must
    // wait in the listen queue rather than be dropped.
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    std::vector<pollfd> pending;
    for (int i = 0; i < 64; ++i) pending.push_back({connect_to(server.port(), false), POLLOUT, 0});
    std::size_t connected = 0;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (connected < pending.size() && std::chrono::steady_clock::now() < deadline) {
      ::poll(pending.data(), pending.size(), 200);
      connected = 0;
      for (pollfd& p : pending) {
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
        sockaddr_in peer{};
        socklen_t peer_size = sizeof peer;
        if (error == 0 && ::getpeername(p.fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0) ++connected;
      }
    }
    ::kill(server.pid(), SIGCONT);
    for (pollfd& p : pending) ::close(p.fd);
    EXPECT_EQ(connected, pending.size()) << binary;
  }
}

}  // namespace
