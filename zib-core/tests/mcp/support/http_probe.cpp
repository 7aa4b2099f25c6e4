/*
 * Speaks HTTP/1.1 over bare loopback sockets. send_raw_http and RawConnection gather bytes until
 * the server closes or time runs out, and parse_answer then splits them into head and body.
 * EventStreamReader parses the head in its constructor; later bytes go into raw_, through
 * take_chunks into decoded_, and next cuts events from there. An answer's Content-Length is not
 * consulted, so the closing of the connection marks its end, which is why http_request asks for
 * "Connection: close".
 */
#include "http_probe.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zib::mcp::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Returns a connected descriptor that the caller must close, or -1.
int connect_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the test program.
    const ssize_t count = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    sent += static_cast<std::size_t>(count);
  }
  return true;
}

// Appends what arrives before the deadline; false at the end of the stream
// or on a timeout.
bool receive_some(int fd, std::string& out, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // poll would wait forever on a negative timeout, so an expired deadline returns here.
  if (left.count() <= 0) return false;
  pollfd entry{fd, POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
  char chunk[8192];
  const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
  if (count <= 0) return false;
  out.append(chunk, static_cast<std::size_t>(count));
  return true;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Parses the status line and headers of `head` (without the blank line).
void parse_head(const std::string& head, HttpAnswer& answer) {
  std::size_t line_end = head.find("\r\n");
  const std::string status_line = head.substr(0, line_end);
  // In "HTTP/1.1 200 OK" the code starts at offset 9 and ends at 12, and atoi stops at the blank.
  // A shorter line leaves the status at 0.
  if (status_line.size() >= 12) answer.status = std::atoi(status_line.c_str() + 9);
  while (line_end != std::string::npos) {
    const std::size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    // On the last line line_end is npos; the huge length this gives is cut by substr to the end of
    // the text.
    const std::string line = head.substr(start, line_end - start);
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    // For a value of blanks only, the search gives npos and the whole value is erased.
    value.erase(0, value.find_first_not_of(' '));
    // The multimap keeps repeated headers, and names are lowered here because HTTP compares them
    // without regard to case.
    answer.headers.emplace(lower(line.substr(0, colon)), value);
  }
}

// Decodes complete chunks from the front of `raw` into `out`; true once the
// last chunk was seen.
bool take_chunks(std::string& raw, std::string& out) {
  for (;;) {
    const auto size_end = raw.find("\r\n");
    if (size_end == std::string::npos) return false;
    // The size is hexadecimal, so "1a" means 26 bytes; strtoul stops at the first other character,
    // which skips a chunk extension.
    const std::size_t size = std::strtoul(raw.substr(0, size_end).c_str(), nullptr, 16);
    if (size == 0) return true;
    // A chunk is taken only when its data and closing line break are all there; otherwise `raw`
    // stays as it is for a later call with more bytes. "5\r\nhello\r\n" needs 1 + 2 + 5 + 2 = 10.
    if (raw.size() < size_end + 2 + size + 2) return false;
    out.append(raw, size_end + 2, size);
    raw.erase(0, size_end + 2 + size + 2);
  }
}

std::optional<HttpAnswer> parse_answer(const std::string& received) {
  const auto head_end = received.find("\r\n\r\n");
  if (head_end == std::string::npos) return std::nullopt;
  HttpAnswer answer;
  parse_head(received.substr(0, head_end), answer);
  std::string rest = received.substr(head_end + 4);
  if (lower(answer.header("transfer-encoding")) == "chunked") {
    // Whether the last chunk came is not checked, so an answer cut short keeps the complete chunks
    // it had.
    take_chunks(rest, answer.body);
  } else {
    answer.body = rest;
  }
  return answer;
}

}  // namespace

// An absent header and an empty one both give an empty string.
std::string HttpAnswer::header(const std::string& lower_name) const {
  const auto found = headers.find(lower_name);
  return found == headers.end() ? std::string() : found->second;
}

std::string http_request(const std::string& method, const std::string& target,
                         const std::vector<std::string>& headers, const std::string& body) {
  // No Host header is added; a test that wants one passes it in `headers`.
  std::string text = method + " " + target + " HTTP/1.1\r\n";
  for (const auto& header : headers) text += header + "\r\n";
  text += "Connection: close\r\n";
  // A POST with an empty body still announces Content-Length: 0, while a GET without a body sends
  // neither header.
  if (!body.empty() || method == "POST") {
    text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n";
  }
  return text + "\r\n" + body;
}

std::optional<HttpAnswer> send_raw_http(std::uint16_t port, const std::string& request,
                                        std::chrono::milliseconds timeout) {
  const int fd = connect_loopback(port);
  if (fd < 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  std::string received;
  const bool sent = send_all(fd, request);
  // A failed send skips the reading and leaves nothing to parse, which gives nullopt.
  while (sent && receive_some(fd, received, deadline)) {
  }
  ::close(fd);
  // A timeout merely stops the reading: if the head is complete, the answer is returned with the
  // body received so far.
  return parse_answer(received);
}

RawConnection::RawConnection(std::uint16_t port) : fd_(connect_loopback(port)) {}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(const std::string& text) { return fd_ >= 0 && send_all(fd_, text); }

void RawConnection::finish_sending() {
  // Only the sending half is shut, so the answer can still be read.
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

bool RawConnection::closed_within(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // closed_ is remembered, so later calls return true at once; so does a connection that was never
  // made.
  while (!closed_ && fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd_, POLLIN, 0};
    // Neither a timeout nor an interrupted poll decides anything here; the check of the time left
    // above ends the loop.
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[8192];
    const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
    if (count < 0 && errno == EINTR) continue;
    // A reset counts as closed just as an orderly end does.
    if (count <= 0) {
      closed_ = true;
      break;
    }
    received_.append(chunk, static_cast<std::size_t>(count));
  }
  return true;
}

std::optional<HttpAnswer> RawConnection::read_answer(std::chrono::milliseconds timeout) {
  // The result is ignored on purpose of the parse below: an answer whose head has arrived is
  // returned even if the connection stays open, though only after the full timeout. The bytes are
  // kept, so a second call parses them again.
  closed_within(timeout);
  return parse_answer(received_);
}

EventStreamReader::EventStreamReader(std::uint16_t port, const std::vector<std::string>& headers) {
  fd_ = connect_loopback(port);
  if (fd_ < 0 || !send_all(fd_, http_request("GET", "/sse", headers))) {
    // Marking the stream ended makes next return nullopt without touching the socket, and status
    // stays 0.
    ended_ = true;
    return;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string received;
  std::size_t head_end = std::string::npos;
  // The head may arrive in pieces, and the read that completes it may already hold the start of
  // the stream, which is kept in raw_.
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    if (!receive_some(fd_, received, deadline)) {
      ended_ = true;
      return;
    }
  }
  HttpAnswer answer;
  parse_head(received.substr(0, head_end), answer);
  status_ = answer.status;
  raw_ = received.substr(head_end + 4);
  if (lower(answer.header("transfer-encoding")) != "chunked") {
    decoded_ = std::exchange(raw_, std::string());
  }
  // Events that came along with the head are decoded now, so next finds them without waiting for
  // more bytes.
  decode_chunks();
}

EventStreamReader::~EventStreamReader() { close(); }

// May be called repeatedly, and the destructor calls it again. Events already decoded can still be
// taken with next afterwards.
void EventStreamReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool EventStreamReader::decode_chunks() {
  if (take_chunks(raw_, decoded_)) ended_ = true;
  return ended_;
}

bool EventStreamReader::fill(Clock::time_point deadline) {
  if (ended_ || fd_ < 0) return false;
  if (!receive_some(fd_, raw_, deadline)) {
    if (Clock::now() < deadline) ended_ = true;
    return false;
  }
  decode_chunks();
  // True means that bytes arrived, not that an event is complete, so next searches again after it.
  return true;
}

std::optional<SseEvent> EventStreamReader::next(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // A blank line ends an event. Decoded text is searched before any read, so events that came
    // before the stream ended are still delivered.
    if (const auto end = decoded_.find("\n\n"); end != std::string::npos) {
      const std::string block = decoded_.substr(0, end);
      decoded_.erase(0, end + 2);
      SseEvent event;
      std::size_t start = 0;
      // For "event: a\ndata: b" (16 characters) start goes 0, 9, 17 and the loop ends. Lines with
      // other prefixes are passed over, so a block of comments alone gives an event with both
      // fields empty.
      while (start <= block.size()) {
        auto line_end = block.find('\n', start);
        if (line_end == std::string::npos) line_end = block.size();
        const std::string line = block.substr(start, line_end - start);
        if (line.rfind("event: ", 0) == 0) event.event = line.substr(7);
        if (line.rfind("data: ", 0) == 0) event.data += line.substr(6);
        start = line_end + 1;
      }
      return event;
    }
    if (!fill(deadline)) return std::nullopt;
  }
}

bool EventStreamReader::ends_within(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!ended_ && Clock::now() < deadline) fill(deadline);
  // Events that arrived during the wait stay in decoded_ for next.
  return ended_;
}

}  // namespace zib::mcp::testing
