/*
 * Checks the fake HTTP service over real loopback connections, from routing and request recording
 * to ranges, injected faults, broken answers and shutdown. Most tests register handlers, send
 * requests through an httplib client and then compare the answer with the service's log. Where the
 * exact bytes matter, a plain socket replaces the client, because a client library chooses its own
 * header spelling, order and framing.
 */
#include "testkit/fake_service/fake_http_service.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace zib::testkit {
namespace {

using namespace std::chrono_literals;

// The read timeout turns a service that stops answering into a failed request after ten seconds
// instead of a hanging test.
httplib::Client client_for(const FakeHttpService& service) {
  httplib::Client client("127.0.0.1", service.port());
  client.set_read_timeout(10, 0);
  return client;
}

// Sends `bytes` on a fresh connection and reads until the service closes it.
std::string exchange_raw(const FakeHttpService& service, const std::string& bytes) {
  // The loop below ends when the service closes the connection, so the last request in `bytes` has
  // to ask for "Connection: close"; otherwise recv would keep waiting on a connection held open
  // for more requests.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(service.port()));
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // MSG_NOSIGNAL makes a write to a closed connection fail the expectation instead of ending the
  // test process with SIGPIPE.
  EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
  ::close(fd);
  return answer;
}

// Both services are alive at the same time, so they cannot share a port.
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
  // Sent as prefix, max-keys but recorded in name order; "%2F" is decoded here while the raw query
  // above keeps it.
  EXPECT_EQ(seen.params, (std::vector<std::pair<std::string, std::string>>{{"max-keys", "5"}, {"prefix", "a/b"}}));
  EXPECT_EQ(seen.headers.get("x-custom"), "one");
  // The client did not send this field, so finding it would mean the serving side had added
  // something to the record.
  EXPECT_FALSE(seen.headers.contains("REMOTE_ADDR"));
  EXPECT_EQ(seen.body, "payload");
}

// Sends escapes, odd blanks, mixed letter case and an empty field by hand, then checks that the
// raw members keep them and that only the decoded members differ.
TEST(FakeHttpService, RecordsTheRequestExactlyAsItCameOnTheWire) {
  FakeHttpService service;
  service.on("PUT", "/b/.*", [](const RecordedRequest&) { return FakeResponse{200, {}, "ok"}; });
  const std::string answer = exchange_raw(service,
                                          "PUT /b/100%25%20off.txt?a=x%2By&b=1+2 HTTP/1.1\r\n"
                                          "Host: 127.0.0.1\r\n"
                                          "x-zib-meta-note:   50%41off \r\n"
                                          "X-Zib-Copy-Source: /b/100%25.txt\r\n"
                                          "x-empty:\r\n"
                                          "Content-Length: 3\r\n"
                                          "Connection: close\r\n\r\nabc");
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;

  const RecordedRequest seen = service.requests().at(0);
  EXPECT_EQ(seen.target, "/b/100%25%20off.txt?a=x%2By&b=1+2");
  EXPECT_EQ(seen.raw_path, "/b/100%25%20off.txt");
  // One decoding pass: "%25" gives "%" and "%20" gives a space, while raw_path above keeps both
  // escapes.
  EXPECT_EQ(seen.path, "/b/100% off.txt");
  EXPECT_EQ(seen.query, "a=x%2By&b=1+2");
  // An encoded "%2B" is a real plus sign, but a bare "+" is a space, so the two values come out
  // differently.
  EXPECT_EQ(seen.params, (std::vector<std::pair<std::string, std::string>>{{"a", "x+y"}, {"b", "1 2"}}));
  EXPECT_EQ(seen.headers.get("X-ZIB-META-NOTE"), "50%41off") << "values are never percent-decoded";
  EXPECT_EQ(seen.headers.get("x-zib-copy-source"), "/b/100%25.txt");
  EXPECT_EQ(seen.headers.get("x-empty"), "");
  // Lookups ignore letter case, so spelling and order can be checked only by listing the entries
  // themselves.
  std::vector<std::string> names;
  for (const auto& [name, value] : seen.headers.entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Host", "x-zib-meta-note", "X-Zib-Copy-Source", "x-empty",
                                             "Content-Length", "Connection"}))
      << "names keep their spelling and wire order";
  EXPECT_EQ(seen.body, "abc");
}

// Both requests go out in a single write, so the service must find where the first one ends by its
// Content-Length of 5 and keep the remaining bytes for the second. The second body comes in two
// chunks of 3 bytes, the latter with a chunk extension ("3;x=y") that must not end up in the body.
TEST(FakeHttpService, AnswersExpectContinueAndServesSeveralRequestsOnOneConnection) {
  FakeHttpService service;
  service.on("PUT", "/k", [](const RecordedRequest& request) { return FakeResponse{200, {}, request.body}; });
  const std::string answer = exchange_raw(service,
                                          "PUT /k HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\n"
                                          "Content-Length: 5\r\n\r\nfirst"
                                          "PUT /k HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"
                                          "Transfer-Encoding: chunked\r\n\r\n3\r\nsec\r\n3;x=y\r\nond\r\n0\r\n\r\n");
  // The interim 100 answer has no body, so the final status line follows right after its blank
  // line.
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n")) << answer;
  // The second status line directly after "first" shows that both answers used the same connection
  // and that nothing was written between them.
  EXPECT_NE(answer.find("\r\n\r\nfirstHTTP/1.1 200 OK\r\n"), std::string::npos) << answer;
  EXPECT_TRUE(answer.ends_with("\r\n\r\nsecond")) << answer;
  ASSERT_EQ(service.request_count(), 2u);
  EXPECT_EQ(service.requests()[1].body, "second");
}

TEST(FakeHttpService, CutsASuccessfulAnswerToTheAskedRange) {
  FakeHttpService service;
  // Routes compare the method exactly, so HEAD needs a registration of its own.
  for (const char* method : {"GET", "HEAD"}) {
    service.on(method, "/data", [](const RecordedRequest&) { return FakeResponse{200, {}, "0123456789"}; });
  }
  service.on("GET", "/missing", [](const RecordedRequest&) { return FakeResponse{404, {}, "no such thing"}; });
  auto client = client_for(service);

  struct Case {
    std::string path, range;
    int status;
    std::string body, content_range;
  };
  // The body has 10 bytes, at offsets 0 to 9, and range ends are inclusive: "2-4" is 3 bytes, "7-"
  // runs to offset 9, "-2" is the last two, and "8-100" is clamped to 8-9. "10-12" starts past the
  // last byte and gives 416 with the size alone. The 404 answer is no success, so its body stays
  // uncut despite the Range header.
  for (const Case& c : std::vector<Case>{{"/data", "bytes=2-4", 206, "234", "bytes 2-4/10"},
                                         {"/data", "bytes=7-", 206, "789", "bytes 7-9/10"},
                                         {"/data", "bytes=-2", 206, "89", "bytes 8-9/10"},
                                         {"/data", "bytes=8-100", 206, "89", "bytes 8-9/10"},
                                         {"/data", "bytes=10-12", 416, "", "bytes */10"},
                                         {"/missing", "bytes=0-1", 404, "no such thing", ""}}) {
    SCOPED_TRACE(c.path + " " + c.range);
    auto answer = client.Get(c.path, httplib::Headers{{"Range", c.range}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->body, c.body);
    EXPECT_EQ(answer->get_header_value("Content-Range"), c.content_range);
  }
  auto head = client.Head("/data");
  ASSERT_TRUE(head);
  // HEAD announces the length of the body a GET would bring, yet sends none of it.
  EXPECT_EQ(head->get_header_value("Content-Length"), "10");
  EXPECT_EQ(head->body, "");
}

// "/items/special" matches both patterns, so the answer shows which registration won. DELETE on
// the same path matches neither, since the method is part of the match.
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
  // requests() returns a copy, so this log would keep its two entries even after clear_log().
  const auto log = service.requests();
  EXPECT_EQ(log[0].path, "/first");
  EXPECT_EQ(log[1].path, "/second");
  EXPECT_EQ(log[1].body, "body");

  service.clear_log();
  EXPECT_EQ(service.request_count(), 0u);
  ASSERT_TRUE(client.Get("/third"));
  EXPECT_EQ(service.requests().at(0).path, "/third");
}

// Three faults are queued for four requests, so the last request shows that the queue is used up
// and the route answers normally again.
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

  // The clock starts before the request is sent, so the measured time covers the whole injected
  // delay and cannot come out shorter than it.
  const auto started = std::chrono::steady_clock::now();
  auto slow = client.Get("/data");
  ASSERT_TRUE(slow);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
  EXPECT_EQ(slow->body, "fine");

  EXPECT_EQ(client.Get("/data")->body, "fine");
  EXPECT_EQ(service.request_count(), 4u) << "faulted requests are logged too";
}

// The body has 10 bytes but 11 are announced, so the client gets all ten and then sees the
// connection close too early.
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
  // The receiver form hands over data as it arrives; the plain Get would give no body to look at
  // once the request has failed.
  auto answer = client.Get("/partial", [&](const char* data, size_t length) {
    received.append(data, length);
    return true;
  });
  EXPECT_FALSE(answer);
  EXPECT_EQ(received, "first half");

  // Whatever range is asked beyond the body, the answer breaks.
  for (const char* range : {"bytes=6-", "bytes=100-200"}) {
    SCOPED_TRACE(range);
    EXPECT_FALSE(client.Get("/partial", httplib::Headers{{"Range", range}}));
  }
  // Offsets 0 to 4 all lie within the ten real bytes, so nothing is missing from this answer.
  auto inside = client.Get("/partial", httplib::Headers{{"Range", "bytes=0-4"}});
  ASSERT_TRUE(inside) << "a range the body holds is answered whole";
  EXPECT_EQ(inside->body, "first");
}

TEST(FakeHttpService, AResetAnswerSendsNothingAndTheNextRequestIsServed) {
  FakeHttpService service;
  int calls = 0;
  service.on("GET", "/flaky", [&calls](const RecordedRequest&) {
    FakeResponse response;
    response.body = "fine";
    // True for the first call alone, so the second request gets a normal answer from the same
    // route.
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

// The content provider is given no total length, which makes httplib use the chunked transfer
// coding.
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
        // Writes at offsets 0, 1000, 2000, 3000 and 4000; at 5000 the condition fails and done()
        // ends the body, hence five pieces and 5000 bytes.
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

// The service is held by a pointer so that its destructor can be run, and timed, in the middle of
// the test.
TEST(FakeHttpService, StoppingCutsALongDelayShort) {
  auto service = std::make_unique<FakeHttpService>();
  service->on("GET", "/slow", [](const RecordedRequest&) {
    FakeResponse response;
    response.delay = 30s;
    return response;
  });
  auto client = client_for(*service);
  // The request blocks until it is answered or cut off, so it needs its own thread while this one
  // stops the service. A request is logged before its delay begins, so a count above zero means
  // the service has taken it on.
  auto pending = std::async(std::launch::async, [&client] { return static_cast<bool>(client.Get("/slow")); });
  while (service->request_count() == 0) std::this_thread::sleep_for(5ms);

  const auto started = std::chrono::steady_clock::now();
  service.reset();
  // Five seconds is well below both the 30-second delay and the client's 10-second read timeout,
  // so neither of them running out could pass for an early stop.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  pending.wait();
}

}  // namespace
}  // namespace zib::testkit
