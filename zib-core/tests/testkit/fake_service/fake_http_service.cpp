/*
 * Turns each request read by the loopback server into a decoded record, logs it, and answers it
 * from an injected fault or from the matching route. Server threads and the test's thread share
 * the routes, the fault queue and the log under one mutex, which is released while a handler runs.
 * Stopping sets a flag that wakes every sleeping answer before the server is stopped, so a long
 * delay does not hold up the shutdown.
 */
#include "testkit/fake_service/fake_http_service.hpp"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <regex>

#include "testkit/fake_service/loopback_server.hpp"
#include "testkit/fake_service/wire_request.hpp"

namespace zib::testkit {

// Named, not anonymous: the service's Impl holds these, and it is seen from
// more than one translation unit in a unity build.
namespace fake_http_detail {

struct Route {
  std::string method;
  std::regex path;
  FakeHandler handler;
};

// Which field counts depends on the kind: status for Status, delay for Delay, neither for Drop.
struct PendingFault {
  enum class Kind { Status, Delay, Drop } kind;
  int status = 0;
  std::chrono::milliseconds delay{0};
};

}  // namespace fake_http_detail

namespace {

using fake_http_detail::PendingFault;
using fake_http_detail::Route;

// Decodes in one pass, so decoded text is not decoded again: "%2541" becomes "%41". A "%" without
// two hex digits after it is copied as it stands.
std::string percent_decoded(const std::string& text, bool plus_is_space) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto hex = [&](std::size_t at) { return std::isxdigit(static_cast<unsigned char>(text[at])) != 0; };
    // The length check comes first, as it keeps both hex lookups inside the text.
    if (text[i] == '%' && i + 2 < text.size() && hex(i + 1) && hex(i + 2)) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(plus_is_space && text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

// The decoded query parameters, ordered by name (equal names keep their order).
std::vector<std::pair<std::string, std::string>> decoded_params(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> params;
  std::size_t start = 0;
  while (start < query.size()) {
    // find gives npos after the last "&"; min turns that into the end of the query, and the loop
    // then ends.
    const std::size_t amp = std::min(query.find('&', start), query.size());
    const std::string piece = query.substr(start, amp - start);
    // Empty pieces, as in "a=1&&b=2", give no parameter; a piece without "=" gives a name with an
    // empty value.
    if (!piece.empty()) {
      const std::size_t equals = std::min(piece.find('='), piece.size());
      params.emplace_back(percent_decoded(piece.substr(0, equals), true),
                          equals < piece.size() ? percent_decoded(piece.substr(equals + 1), true) : std::string());
    }
    start = amp + 1;
  }
  std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return params;
}

// The target is split at the first "?" before anything is decoded, so an encoded "%3F" stays part
// of the path. Without a "?" the whole target is the path and the query stays empty.
RecordedRequest record(const WireRequest& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  recorded.target = request.target;
  const std::size_t question = request.target.find('?');
  recorded.raw_path = request.target.substr(0, question);
  if (question != std::string::npos) recorded.query = request.target.substr(question + 1);
  // A "+" in a path is a plain character; it means a space in the query alone.
  recorded.path = percent_decoded(recorded.raw_path, false);
  recorded.params = decoded_params(recorded.query);
  for (const auto& [name, value] : request.headers) recorded.headers.add(name, value);
  recorded.body = request.body;
  return recorded;
}

FakeResponse not_found(const RecordedRequest& request) {
  FakeResponse response;
  response.status = 404;
  response.body = "fake service: no route for " + request.method + " " + request.path;
  return response;
}

}  // namespace

FakeFault FakeFault::status(int code) { return FakeFault(Kind::Status, code, std::chrono::milliseconds(0)); }
FakeFault FakeFault::delay(std::chrono::milliseconds how_long) { return FakeFault(Kind::Delay, 0, how_long); }
FakeFault FakeFault::drop() { return FakeFault(Kind::Drop, 0, std::chrono::milliseconds(0)); }

struct FakeHttpService::Impl {
  // Runs once per request, possibly on several threads at a time. A Status or Drop fault replaces
  // the route's answer; a Delay fault sleeps first and then lets the route answer, whose own delay
  // is added on top.
  FakeResponse serve(const WireRequest& request) {
    const RecordedRequest recorded = record(request);
    const std::optional<PendingFault> fault = take_fault_and_log(recorded);
    FakeResponse response;
    if (fault && fault->kind == PendingFault::Kind::Status) {
      response.status = fault->status;
      response.body = "injected fault";
    } else if (fault && fault->kind == PendingFault::Kind::Drop) {
      response.drop_connection = true;
    } else {
      if (fault) wait(fault->delay);
      response = route(recorded);
    }
    wait(response.delay);
    return response;
  }

  // Logging and taking the fault happen under one lock, so faults are handed out in the same order
  // as requests appear in the log.
  std::optional<PendingFault> take_fault_and_log(const RecordedRequest& recorded) {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(recorded);
    if (faults.empty()) return std::nullopt;
    PendingFault fault = faults.front();
    faults.pop_front();
    return fault;
  }

  // The handler is copied under the lock and called after it is released. Calling it with the lock
  // held would deadlock a handler that uses the service, for instance to read requests(), and
  // would make other requests wait for it.
  FakeResponse route(const RecordedRequest& recorded) {
    FakeHandler handler;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Walks backwards so that a later route overrides an earlier one.
      for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        if (it->method == recorded.method && route_matches(recorded.path, it->path)) {
          handler = it->handler;
          break;
        }
      }
    }
    return handler ? handler(recorded) : not_found(recorded);
  }

  // Sleeps, but returns at once when the service stops.
  void wait(std::chrono::milliseconds how_long) {
    if (how_long.count() <= 0) return;
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is checked before sleeping and after each wakeup: a stopped service does not
    // sleep at all, and a spurious wakeup does not shorten the delay.
    stopped.wait_for(lock, how_long, [this] { return stopping; });
  }

  // Guards stopping, routes, faults and log.
  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::vector<Route> routes;
  std::deque<PendingFault> faults;
  std::vector<RecordedRequest> log;
  // Last, so that it stops (and its threads end) before the rest goes.
  std::unique_ptr<LoopbackServer> server;
};

FakeHttpService::FakeHttpService() : impl_(std::make_unique<Impl>()) {
  // The callbacks hold the plain Impl pointer, which stays valid because Impl owns the server and
  // so outlives it.
  Impl* impl = impl_.get();
  impl_->server = std::make_unique<LoopbackServer>(
      [impl](const WireRequest& request) { return impl->serve(request); },
      [impl](std::chrono::milliseconds how_long) { impl->wait(how_long); });
}

FakeHttpService::~FakeHttpService() { stop(); }

void FakeHttpService::stop() {
  {
    // The flag is set under the mutex so that a thread about to sleep in wait() cannot miss the
    // notification.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  // Must run without the mutex: handlers still finishing may need it, and the server waits for
  // them.
  impl_->server->stop();
}

int FakeHttpService::port() const { return impl_->server->port(); }

std::string FakeHttpService::base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }

void FakeHttpService::on(const std::string& method, const std::string& path_regex, FakeHandler handler) {
  // The pattern is compiled before locking; if it is malformed, std::regex throws and the routes
  // stay as they were.
  Route route{method, std::regex(path_regex), std::move(handler)};
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes.push_back(std::move(route));
}

void FakeHttpService::inject_faults(std::vector<FakeFault> faults) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (const FakeFault& fault : faults) {
    // Starts as a Delay and is corrected below for the other two kinds.
    PendingFault pending{PendingFault::Kind::Delay, fault.code_, fault.delay_};
    if (fault.kind_ == FakeFault::Kind::Status) pending.kind = PendingFault::Kind::Status;
    if (fault.kind_ == FakeFault::Kind::Drop) pending.kind = PendingFault::Kind::Drop;
    impl_->faults.push_back(pending);
  }
}

std::vector<RecordedRequest> FakeHttpService::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log;
}

std::size_t FakeHttpService::request_count() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log.size();
}

// Works on its own copy, so the log and the handler keep the real path. With the pattern "/b/.*",
// the path "/b/a", line feed, "c" is tested as "/b/a\x01c" and matches.
bool route_matches(std::string path, const std::regex& pattern) {
  for (char& c : path) {
    if (c == '\r' || c == '\n') c = '\x01';
  }
  return std::regex_match(path, pattern);
}

void FakeHttpService::clear_log() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->log.clear();
}

}  // namespace zib::testkit
