#pragma once

// A scripted HTTP service on 127.0.0.1 for tests: routes answer with canned
// or computed responses, every request is logged as it came on the wire, and
// faults (error status, delay, dropped connection) can be injected into the
// next requests. A successful answer to a Range request is cut to the asked
// bytes (206 with Content-Range) by the service itself; HEAD gets the
// headers of the answer alone.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/http_headers.hpp"

namespace zib::testkit {

// A request as it came on the wire: nothing of the method, the target or the
// header fields is decoded or rewritten, so a fake checks the very bytes the
// client sent (and signed).
struct RecordedRequest {
  std::string method;
  std::string target;  // the request target of the request line, byte for byte
  // The decoded path; for a request sent to a proxy, the absolute URL.
  std::string path;
  std::string query;  // the raw query string, without "?"
  std::string raw_path;  // the path as it came on the request line, still percent-encoded
  // Decoded query parameters ("+" read as a space), ordered by name.
  std::vector<std::pair<std::string, std::string>> params;
  // Every field in wire order, names in their own spelling, values as sent
  // (only the blanks around a value, which HTTP does not count, are gone);
  // lookups ignore the letter case of names.
  platform::HttpHeaders headers;
  // The whole body, also for uploads sent with the chunked transfer coding.
  std::string body;
};

struct FakeResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  // Waits this long before answering (cut short when the service stops).
  std::chrono::milliseconds delay{0};
  // Sends the status line and headers announcing one byte more than `body`,
  // then `body`, then closes the connection: the answer is never complete.
  bool drop_connection = false;
  // Sends the first half of `body`, stalls this long, then sends the rest.
  std::chrono::milliseconds body_stall{0};
  // Sends `body` with the chunked transfer coding, announcing no length.
  bool chunked = false;
  // With `chunked`: the sizes of the first chunks, in order; what is left
  // after them goes in one chunk. Empty: chunks of 64 KiB.
  std::vector<std::size_t> chunk_sizes{};
  // Resets the connection before any byte of the answer: no status line,
  // no header; the rest of the response is ignored.
  bool reset_before_head = false;
  // Sends `body` alone, with no status line and no header, then closes the
  // connection: an answer that is no HTTP at all.
  bool not_http = false;
  // Sends `body`, then filler bytes without end (chunked, no length), until
  // the client stops reading.
  bool endless = false;
  // A HEAD answer announces this Content-Length instead of the body's size
  // (a service may announce any size, however absurd); a Content-Length
  // among `headers` is announced as its text stands, even one that is no
  // number of 64 bits.
  std::optional<std::uint64_t> head_length{};
  // Announces the whole body (of a Range request: the asked bytes), sends
  // only its first `cut_after` bytes, then closes the connection.
  std::optional<std::size_t> cut_after = std::nullopt;
  // Sends `body`, then this many filler bytes, all announced in
  // Content-Length: a huge body the fake never holds in memory.
  std::uint64_t filler_bytes = 0;
};

using FakeHandler = std::function<FakeResponse(const RecordedRequest&)>;

// Whether a request path matches a route's pattern. A key may hold line
// breaks, which the pattern's "." would not match: they count as any other
// character here.
bool route_matches(std::string path, const std::regex& pattern);

// A fault applied to one request, whatever its route.
class FakeFault {
 public:
  // Answers with this status and the body "injected fault"; no route runs.
  static FakeFault status(int code);
  // Waits, then answers as the route would.
  static FakeFault delay(std::chrono::milliseconds how_long);
  // Drops the connection as FakeResponse::drop_connection does; no route runs.
  static FakeFault drop();

 private:
  friend class FakeHttpService;
  enum class Kind { Status, Delay, Drop };
  FakeFault(Kind kind, int code, std::chrono::milliseconds wait) : kind_(kind), code_(code), delay_(wait) {}

  Kind kind_;
  int code_;
  std::chrono::milliseconds delay_;
};

class FakeHttpService {
 public:
  // Listens on a free port of 127.0.0.1 before returning; throws
  // std::runtime_error when no port can be bound.
  FakeHttpService();
  // Stops serving; delays in progress end at once.
  ~FakeHttpService();
  FakeHttpService(const FakeHttpService&) = delete;
  FakeHttpService& operator=(const FakeHttpService&) = delete;

  int port() const;
  std::string base_url() const;  // "http://127.0.0.1:PORT"

  // Goes away as a service that is shut down does: stops listening (a
  // connection to its port is refused from then on), cuts every open
  // connection and ends the delays in progress; waits for the handlers
  // still running, whose answers go nowhere. Safe to call more than once.
  void stop();

  // Routes `method` requests whose whole path matches `path_regex` to
  // `handler`. The route added last wins when several match. Requests that
  // match no route get 404 with a body starting "fake service: no route".
  void on(const std::string& method, const std::string& path_regex, FakeHandler handler);

  // The next faults.size() requests, whatever their route, get these faults
  // in order; later calls queue behind earlier ones.
  void inject_faults(std::vector<FakeFault> faults);

  // Every request received so far, in arrival order.
  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;
  void clear_log();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zib::testkit
