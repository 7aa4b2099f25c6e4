#pragma once

// Plain HTTP over a loopback socket, written byte for byte, so that tests
// can send exactly the headers they mean (or leave Host out), and a reader
// for an event stream.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zib::mcp::testing {

struct HttpAnswer {
  int status = 0;
  // Names in lower case.
  std::multimap<std::string, std::string> headers;
  std::string body;

  std::string header(const std::string& lower_name) const;
};

// Sends `request` as it is to 127.0.0.1:port and reads the answer until the
// server closes the connection; nullopt when that fails or times out.
std::optional<HttpAnswer> send_raw_http(std::uint16_t port, const std::string& request,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A request text with "Connection: close" added; `headers` are sent as given.
std::string http_request(const std::string& method, const std::string& target,
                         const std::vector<std::string>& headers, const std::string& body = "");

// A loopback connection that a test writes and reads by hand, for clients
// that misbehave: headers sent a line at a time, bodies that never end.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port);
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection();

  bool connected() const { return fd_ >= 0; }
  // Sends all of `text`; false once the connection no longer takes it.
  bool send(const std::string& text);
  // Ends the sending side; the server sees the end of the request.
  void finish_sending();
  // Whether the server closed the connection (end of stream or reset)
  // within the timeout; whatever it sent before is kept for read_answer.
  bool closed_within(std::chrono::milliseconds timeout);
  // The answer the server sent, read until it closes the connection;
  // nullopt when none came in time.
  std::optional<HttpAnswer> read_answer(std::chrono::milliseconds timeout);

 private:
  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

struct SseEvent {
  std::string event;
  std::string data;
};

// GET /sse with the given headers, read as events arrive.
class EventStreamReader {
 public:
  EventStreamReader(std::uint16_t port, const std::vector<std::string>& headers);
  EventStreamReader(const EventStreamReader&) = delete;
  EventStreamReader& operator=(const EventStreamReader&) = delete;
  ~EventStreamReader();

  // The answer's status (0 when there was none).
  int status() const { return status_; }
  // The next event; nullopt on timeout or when the stream ended.
  std::optional<SseEvent> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Whether the server ended the stream within the timeout.
  bool ends_within(std::chrono::milliseconds timeout);
  void close();

 private:
  bool fill(std::chrono::steady_clock::time_point deadline);
  bool decode_chunks();

  int fd_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string raw_;      // bytes after the headers, still chunk-encoded
  std::string decoded_;  // event-stream text not yet parsed into events
};

}  // namespace zib::mcp::testing
