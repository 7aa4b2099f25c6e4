#pragma once

// A scripted HTTP service on 127.0.0.1 for tests: routes answer with canned
// or computed responses, every request is logged, and faults (error status,
// delay, dropped connection) can be injected into the next requests.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/http_headers.hpp"

namespace zib::testkit {

struct RecordedRequest {
  std::string method;
  // The decoded path; for a request sent to a proxy, the absolute URL.
  std::string path;
  std::string query;  // the raw query string, without "?"
  std::string raw_path;  // the path as it came on the request line, still percent-encoded
  std::vector<std::pair<std::string, std::string>> params;  // decoded query parameters
  // Case-insensitive lookup; fields are in name order (the wire order is not
  // kept) and fields with an empty value are not recorded.
  platform::HttpHeaders headers;
  // The whole body, also for uploads sent with the chunked transfer coding.
  std::string body;
};

struct FakeResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Waits this long before answering (cut short when the service stops).
  std::chrono::milliseconds delay{0};
  // Sends the status line and headers announcing one byte more than `body`,
  // then `body`, then closes the connection: the answer is never complete.
  bool drop_connection = false;
  // Sends the first half of `body`, stalls this long, then sends the rest.
  std::chrono::milliseconds body_stall{0};
  // Sends `body` with the chunked transfer coding, announcing no length.
  bool chunked = false;
  // Sends `body`, then filler bytes without end (chunked, no length), until
  // the client stops reading.
  bool endless = false;
};

using FakeHandler = std::function<FakeResponse(const RecordedRequest&)>;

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
