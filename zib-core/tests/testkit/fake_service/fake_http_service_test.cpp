#include "testkit/fake_service/fake_http_service.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

namespace zib::testkit {
namespace {

using namespace std::chrono_literals;

httplib::Client client_for(const FakeHttpService& service) {
  httplib::Client client("127.0.0.1", service.port());
  client.set_read_timeout(10, 0);
  return client;
}

TEST(FakeHttpService, ListensOnLoopbackWithAFreshPort) {
  FakeHttpService first;
  FakeHttpService second;
  EXPECT_GT(first.port(), 0);
  EXPECT_NE(first.port(), second.port());
  EXPECT_EQ(first.base_url(), "http://127.0.0.1:" + std::to_string(first.port()));
}

TEST(FakeHttpService, RouteSeesTheRequestAndShapesTheAnswer) {
  FakeHttpService service;
  service.on("PUT", "/buckets/([a-z]+)/objects", [](const RecordedRequest& request) {
    FakeResponse response;
    response.status = 201;
    response.headers = {{"X-Request-Id", "req-1"}, {"Content-Type", "application/json"}};
    response.body = "{\"echo\":\"" + request.body + "\"}";
    return response;
  });

  auto client = client_for(service);
  auto answer = client.Put("/buckets/photos/objects?prefix=a%2Fb&max-keys=5",
                           httplib::Headers{{"X-Custom", "one"}}, "payload", "text/plain");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 201);
  EXPECT_EQ(answer->get_header_value("x-request-id"), "req-1");
  EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(answer->body, "{\"echo\":\"payload\"}");

  const std::vector<RecordedRequest> log = service.requests();
  ASSERT_EQ(log.size(), 1u);
  const RecordedRequest& seen = log.front();
  EXPECT_EQ(seen.method, "PUT");
  EXPECT_EQ(seen.path, "/buckets/photos/objects");
  EXPECT_EQ(seen.query, "prefix=a%2Fb&max-keys=5");
  EXPECT_EQ(seen.params, (std::vector<std::pair<std::string, std::string>>{{"max-keys", "5"}, {"prefix", "a/b"}}));
  EXPECT_EQ(seen.headers.get("x-custom"), "one");
  EXPECT_FALSE(seen.headers.contains("REMOTE_ADDR"));
  EXPECT_EQ(seen.body, "payload");
}

TEST(FakeHttpService, LatestMatchingRouteWinsAndUnmatchedRequestsGet404) {
  FakeHttpService service;
  service.on("GET", "/items/.*", [](const RecordedRequest&) { return FakeResponse{200, {}, "general"}; });
  service.on("GET", "/items/special", [](const RecordedRequest&) { return FakeResponse{200, {}, "special"}; });

  auto client = client_for(service);
  EXPECT_EQ(client.Get("/items/special")->body, "special");
  EXPECT_EQ(client.Get("/items/other")->body, "general");

  auto wrong_method = client.Delete("/items/special");
  ASSERT_TRUE(wrong_method);
  EXPECT_EQ(wrong_method->status, 404);
  EXPECT_EQ(wrong_method->body, "fake service: no route for DELETE /items/special");
  EXPECT_EQ(client.Get("/elsewhere")->status, 404);
}

TEST(FakeHttpService, KeepsAnOrderedRequestLogUntilCleared) {
  FakeHttpService service;
  auto client = client_for(service);
  ASSERT_TRUE(client.Get("/first"));
  ASSERT_TRUE(client.Post("/second", "body", "text/plain"));

  ASSERT_EQ(service.request_count(), 2u);
  const auto log = service.requests();
  EXPECT_EQ(log[0].path, "/first");
  EXPECT_EQ(log[1].path, "/second");
  EXPECT_EQ(log[1].body, "body");

  service.clear_log();
  EXPECT_EQ(service.request_count(), 0u);
  ASSERT_TRUE(client.Get("/third"));
  EXPECT_EQ(service.requests().at(0).path, "/third");
}

TEST(FakeHttpService, InjectedFaultsHitTheNextRequestsInOrder) {
  FakeHttpService service;
  service.on("GET", "/data", [](const RecordedRequest&) { return FakeResponse{200, {}, "fine"}; });
  service.inject_faults({FakeFault::status(503), FakeFault::drop(), FakeFault::delay(300ms)});

  auto client = client_for(service);
  auto busy = client.Get("/data");
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->body, "injected fault");

  EXPECT_FALSE(client.Get("/data")) << "a dropped connection gives no complete answer";

  const auto started = std::chrono::steady_clock::now();
  auto slow = client.Get("/data");
  ASSERT_TRUE(slow);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
  EXPECT_EQ(slow->body, "fine");

  EXPECT_EQ(client.Get("/data")->body, "fine");
  EXPECT_EQ(service.request_count(), 4u) << "faulted requests are logged too";
}

TEST(FakeHttpService, DroppedAnswerSendsItsPartialBodyThenBreaks) {
  FakeHttpService service;
  service.on("GET", "/partial", [](const RecordedRequest&) {
    FakeResponse response;
    response.body = "first half";
    response.drop_connection = true;
    return response;
  });

  std::string received;
  auto client = client_for(service);
  auto answer = client.Get("/partial", [&](const char* data, size_t length) {
    received.append(data, length);
    return true;
  });
  EXPECT_FALSE(answer);
  EXPECT_EQ(received, "first half");
}

TEST(FakeHttpService, AResetAnswerSendsNothingAndTheNextRequestIsServed) {
  FakeHttpService service;
  int calls = 0;
  service.on("GET", "/flaky", [&calls](const RecordedRequest&) {
    FakeResponse response;
    response.body = "fine";
    response.reset_before_head = ++calls == 1;
    return response;
  });

  auto client = client_for(service);
  auto broken = client.Get("/flaky");
  EXPECT_FALSE(broken) << "a reset connection gives no answer at all";
  auto again = client.Get("/flaky");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, "fine");
}

TEST(FakeHttpService, HandlersSeeTheWholeBodyOfAChunkedUpload) {
  FakeHttpService service;
  service.on("POST", "/upload", [](const RecordedRequest& request) {
    return FakeResponse{200, {}, std::to_string(request.body.size())};
  });

  const std::string piece(1000, 'x');
  auto client = client_for(service);
  auto answer = client.Post(
      "/upload",
      [&](size_t offset, httplib::DataSink& sink) {
        if (offset < 5 * piece.size()) {
          sink.write(piece.data(), piece.size());
        } else {
          sink.done();
        }
        return true;
      },
      "application/octet-stream");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "5000");
  const auto seen = service.requests().at(0);
  EXPECT_EQ(seen.headers.get("Transfer-Encoding"), "chunked");
  EXPECT_EQ(seen.body, std::string(5000, 'x'));
}

TEST(FakeHttpService, StoppingCutsALongDelayShort) {
  auto service = std::make_unique<FakeHttpService>();
  service->on("GET", "/slow", [](const RecordedRequest&) {
    FakeResponse response;
    response.delay = 30s;
    return response;
  });
  auto client = client_for(*service);
  auto pending = std::async(std::launch::async, [&client] { return static_cast<bool>(client.Get("/slow")); });
  while (service->request_count() == 0) std::this_thread::sleep_for(5ms);

  const auto started = std::chrono::steady_clock::now();
  service.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  pending.wait();
}

}  // namespace
}  // namespace zib::testkit
