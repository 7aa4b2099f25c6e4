#include "testkit/fake_service/fake_http_service.hpp"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <thread>

namespace zib::testkit {

namespace {

constexpr std::size_t kWorkerThreads = 32;
// Short, so that stopping never waits long for an idle kept-alive connection.
constexpr time_t kKeepAliveSeconds = 1;
constexpr const char* kAnyPath = ".*";

struct Route {
  std::string method;
  std::regex path;
  FakeHandler handler;
};

struct PendingFault {
  enum class Kind { Status, Delay, Drop } kind;
  int status = 0;
  std::chrono::milliseconds delay{0};
};

// httplib adds these to the request headers; they never came from the client.
bool is_connection_pseudo_header(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// httplib takes a multipart/form-data body apart into its parts and leaves
// the body empty; the parts are written back in that form (ordered by field
// name) so a fake still sees a body.
std::string rebuilt_form_body(const httplib::Request& request) {
  const std::string type = request.get_header_value("Content-Type");
  const std::size_t at = type.find("boundary=");
  if (at == std::string::npos) return {};
  const std::string boundary = type.substr(at + 9);
  std::string body;
  for (const auto& [name, part] : request.files) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
    if (!part.filename.empty()) body += "; filename=\"" + part.filename + "\"";
    body += "\r\n";
    if (!part.content_type.empty()) body += "Content-Type: " + part.content_type + "\r\n";
    body += "\r\n" + part.content + "\r\n";
  }
  return body + "--" + boundary + "--\r\n";
}

RecordedRequest record(const httplib::Request& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  recorded.path = request.path;
  const std::size_t question = request.target.find('?');
  if (question != std::string::npos) recorded.query = request.target.substr(question + 1);
  recorded.raw_path = request.target.substr(0, question);
  for (const auto& [name, value] : request.params) recorded.params.emplace_back(name, value);
  for (const auto& [name, value] : request.headers) {
    if (!is_connection_pseudo_header(name)) recorded.headers.add(name, value);
  }
  recorded.body = request.body;
  if (recorded.body.empty() && !request.files.empty()) recorded.body = rebuilt_form_body(request);
  return recorded;
}

FakeResponse not_found(const RecordedRequest& request) {
  FakeResponse response;
  response.status = 404;
  response.body = "fake service: no route for " + request.method + " " + request.path;
  return response;
}

bool is_content_type(const std::string& name) { return platform::header_name_equals(name, "Content-Type"); }

std::string content_type_of(const FakeResponse& response) {
  for (const auto& [name, value] : response.headers) {
    if (is_content_type(name)) return value;
  }
  return "text/plain";
}

void write_dropped_answer(const FakeResponse& response, httplib::Response& out) {
  auto body = std::make_shared<std::string>(response.body);
  out.set_content_provider(body->size() + 1, content_type_of(response),
                           [body](size_t offset, size_t, httplib::DataSink& sink) {
                             if (offset >= body->size()) return false;  // breaks the connection
                             sink.write(body->data() + offset, body->size() - offset);
                             return true;
                           });
}

void write_stalled_answer(const FakeResponse& response, httplib::Response& out) {
  auto body = std::make_shared<std::string>(response.body);
  const std::size_t half = body->size() / 2;
  out.set_content_provider(body->size(), content_type_of(response),
                           [body, half, stall = response.body_stall](size_t offset, size_t, httplib::DataSink& sink) {
                             if (offset < half) {
                               sink.write(body->data(), half);
                               return true;
                             }
                             std::this_thread::sleep_for(stall);
                             sink.write(body->data() + offset, body->size() - offset);
                             return true;
                           });
}

void write_chunked_answer(const FakeResponse& response, httplib::Response& out) {
  auto body = std::make_shared<std::string>(response.body);
  out.set_chunked_content_provider(content_type_of(response), [body](size_t offset, httplib::DataSink& sink) {
    constexpr std::size_t kPiece = 64 * 1024;
    if (offset < body->size()) sink.write(body->data() + offset, std::min(kPiece, body->size() - offset));
    if (offset + kPiece >= body->size()) sink.done();
    return true;
  });
}

void write_endless_answer(const FakeResponse& response, httplib::Response& out) {
  auto start = std::make_shared<std::string>(response.body);
  auto filler = std::make_shared<std::string>(64 * 1024, 'x');
  out.set_chunked_content_provider(content_type_of(response),
                                   [start, filler](size_t offset, httplib::DataSink& sink) {
                                     const std::string& piece = offset == 0 && !start->empty() ? *start : *filler;
                                     return sink.write(piece.data(), piece.size());
                                   });
}

void write_answer(const FakeResponse& response, httplib::Response& out) {
  out.status = response.status;
  for (const auto& [name, value] : response.headers) {
    if (!is_content_type(name)) out.set_header(name, value);
  }
  if (response.drop_connection) {
    write_dropped_answer(response, out);
  } else if (response.body_stall.count() > 0) {
    write_stalled_answer(response, out);
  } else if (response.endless) {
    write_endless_answer(response, out);
  } else if (response.chunked) {
    write_chunked_answer(response, out);
  } else if (!response.body.empty()) {
    out.set_content(response.body, content_type_of(response));
  }
}

}  // namespace

FakeFault FakeFault::status(int code) { return FakeFault(Kind::Status, code, std::chrono::milliseconds(0)); }
FakeFault FakeFault::delay(std::chrono::milliseconds how_long) { return FakeFault(Kind::Delay, 0, how_long); }
FakeFault FakeFault::drop() { return FakeFault(Kind::Drop, 0, std::chrono::milliseconds(0)); }

struct FakeHttpService::Impl {
  void serve(const httplib::Request& request, httplib::Response& out) {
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
    // The HTTP layer cuts a body to the asked range by itself; as a real
    // service does, an error answer is sent whole, never cut.
    if (response.status >= 300) const_cast<httplib::Request&>(request).ranges.clear();
    write_answer(response, out);
  }

  std::optional<PendingFault> take_fault_and_log(const RecordedRequest& recorded) {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(recorded);
    if (faults.empty()) return std::nullopt;
    PendingFault fault = faults.front();
    faults.pop_front();
    return fault;
  }

  FakeResponse route(const RecordedRequest& recorded) {
    FakeHandler handler;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        if (it->method == recorded.method && std::regex_match(recorded.path, it->path)) {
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
    stopped.wait_for(lock, how_long, [this] { return stopping; });
  }

  httplib::Server server;
  std::thread listener;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::vector<Route> routes;
  std::deque<PendingFault> faults;
  std::vector<RecordedRequest> log;
};

FakeHttpService::FakeHttpService() : impl_(std::make_unique<Impl>()) {
  httplib::Server& server = impl_->server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  const auto serve = [impl = impl_.get()](const httplib::Request& request, httplib::Response& out) {
    impl->serve(request, out);
  };
  server.Get(kAnyPath, serve);  // GET and HEAD
  server.Post(kAnyPath, serve);
  server.Put(kAnyPath, serve);
  server.Patch(kAnyPath, serve);
  server.Delete(kAnyPath, serve);
  server.Options(kAnyPath, serve);

  impl_->port = server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("fake service: cannot bind a port on 127.0.0.1");
  impl_->listener = std::thread([&server] { server.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      server.stop();
      impl_->listener.join();
      throw std::runtime_error("fake service: the listener did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

FakeHttpService::~FakeHttpService() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  impl_->server.stop();
  if (impl_->listener.joinable()) impl_->listener.join();
}

int FakeHttpService::port() const { return impl_->port; }

std::string FakeHttpService::base_url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void FakeHttpService::on(const std::string& method, const std::string& path_regex, FakeHandler handler) {
  Route route{method, std::regex(path_regex), std::move(handler)};
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes.push_back(std::move(route));
}

void FakeHttpService::inject_faults(std::vector<FakeFault> faults) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (const FakeFault& fault : faults) {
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

void FakeHttpService::clear_log() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->log.clear();
}

}  // namespace zib::testkit
