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
