// How the client reports exchanges that fail: the error class decides what
// callers do next, so each class is produced by a real failure here.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "client_test_support.hpp"
#include "platform/http/http_client.hpp"

namespace zib::platform {
namespace {

using namespace test_support;
using namespace std::chrono_literals;

// Provokes failing exchanges, mostly through routes of a fake service that delay, reset or cut
// their answers, and checks the kind, stage, status and message the client reports. Requests start
// from this helper, which sets just the URL; tests that need another method or a body change the
// result before sending. A failed exchange comes back as an error value from send(), while an HTTP
// error status is an ordinary response. Where a test sends several requests, the order matters,
// since an injected fault is used up by the next request.
HttpRequest get(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

TEST(HttpClientFailure, RefusedConnectionIsAConnectError) {
  const HttpClient client(quick_options());
  auto response = client.send(get("http://127.0.0.1:" + std::to_string(unused_port()) + "/x"));
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind, HttpErrorKind::Connect);
  // No answer head came, so there is no status to report.
  EXPECT_FALSE(response.error().status);
  EXPECT_FALSE(response.error().message.empty());
}

// Only an endpoint that takes no connection at all (refused, or a name
// that does not resolve) is unreachable; one that answered, however badly,
// was reached.
TEST(HttpClientFailure, OnlyAnEndpointThatTakesNoConnectionIsUnreachable) {
  FakeHttpService service;
  service.on("GET", "/reset", [](const RecordedRequest&) {
    FakeResponse response;
    // The connection is accepted and then reset before any status line, so the endpoint was
    // reached although the exchange fails.
    response.reset_before_head = true;
    return response;
  });
  service.on("GET", "/half", [](const RecordedRequest&) {
    FakeResponse response;
    response.body = "first half";
    response.drop_connection = true;
    return response;
  });
  struct Case {
    std::string url;
    bool unreachable;
  };
  // The first two rows cover a refused port and a name under .invalid, a domain reserved so that
  // it never resolves. The other three reach the fake service; /no-route has no handler, and
  // whatever comes back for it must not count as unreachable.
  const std::vector<Case> cases = {
      {"http://127.0.0.1:" + std::to_string(unused_port()) + "/x", true},
      {"http://zib-test-host.invalid/x", true},
      {service.base_url() + "/reset", false},
      {service.base_url() + "/half", false},
      {service.base_url() + "/no-route", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const HttpClient client(quick_options());
    auto response = client.send(get(c.url));
    // The error may be read only when there is no response, hence the order of the two operands; a
    // normal answer gives false.
    const bool unreachable = !response && response.error().unreachable;
    EXPECT_EQ(unreachable, c.unreachable);
    if (c.unreachable) {
      EXPECT_EQ(response.error().kind, HttpErrorKind::Connect);
    }
  }
}

TEST(HttpClientFailure, SilentServerRunsIntoTheReadTimeout) {
  FakeHttpService service;
  service.on("GET", "/slow", [](const RecordedRequest&) {
    FakeResponse response;
    // Three times the read timeout set below, so the client has to give up long before this answer
    // is due.
    response.delay = 3s;
    return response;
  });
  HttpClientOptions options = quick_options();
  options.read_timeout = 1s;
  const HttpClient client(options);

  const auto started = std::chrono::steady_clock::now();
  auto response = client.send(get(service.base_url() + "/slow"));
  const auto elapsed = std::chrono::steady_clock::now() - started;

  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind, HttpErrorKind::Timeout);
  // The lower bound allows 100 ms of timer slack below the timeout of 1 s. The upper bound stays
  // under the 3 s delay, so passing both means the timeout ended the wait and not the late answer.
  EXPECT_GE(elapsed, 900ms);
  EXPECT_LT(elapsed, 2900ms) << "gave up before the answer came";
}

TEST(HttpClientFailure, BrokenAnswersAreInterruptedErrors) {
  FakeHttpService service;
  service.on("GET", "/half", [](const RecordedRequest&) {
    FakeResponse response;
    response.body = "first half of the object";
    response.drop_connection = true;
    return response;
  });
  service.on("GET", "/fine", [](const RecordedRequest&) { return FakeResponse{200, {}, "ok"}; });

  struct Case {
    const char* name;
    // Runs just before the request of its own case. Injecting the fault while the table is built
    // would let the earlier /half request use it up.
    std::function<void()> arrange;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"dropped by the route", [] {}, "/half"},
      {"dropped by an injected fault", [&] { service.inject_faults({FakeFault::drop()}); }, "/fine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const HttpClient client(quick_options());  // a fresh connection each time
    auto response = client.send(get(service.base_url() + c.path));
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().kind, HttpErrorKind::Interrupted);
    EXPECT_EQ(response.error().stage, HttpFailureStage::Transfer);
    // The status tells this failure from a reset before the head: kind and stage are the same in
    // both, but there the status is empty.
    EXPECT_EQ(response.error().status, 200) << "the head had arrived";
  }
}

TEST(HttpClientFailure, AResetBeforeTheAnswerIsInterrupted) {
  FakeHttpService service;
  service.on("GET", "/reset", [](const RecordedRequest&) {
    FakeResponse response;
    response.reset_before_head = true;
    return response;
  });
  const HttpClient client(quick_options());
  auto response = client.send(get(service.base_url() + "/reset"));
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind, HttpErrorKind::Interrupted);
  EXPECT_EQ(response.error().stage, HttpFailureStage::Transfer);
  EXPECT_FALSE(response.error().status);
}

// A header line past the transport's limit is a malformed answer, and the
// error says what was wrong with it.
TEST(HttpClientFailure, AnOversizedHeaderLineSaysSo) {
  FakeHttpService service;
  service.on("GET", "/big-head", [](const RecordedRequest&) {
    // One header line of more than 1,048,576 characters, far too long for the transport to accept.
    return FakeResponse{200, {{"X-Padding", std::string(1u << 20, 'h')}}, "ok"};
  });
  const HttpClient client(quick_options());
  auto response = client.send(get(service.base_url() + "/big-head"));
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind, HttpErrorKind::Malformed);
  EXPECT_EQ(response.error().stage, HttpFailureStage::Transfer);
  // The status line comes before the header fields, so the status is already known when the long
  // line is rejected.
  EXPECT_EQ(response.error().status, 200);
  // Only the start is compared; the detail after the colon is left open.
  EXPECT_TRUE(response.error().message.starts_with("response header too large: ")) << response.error().message;
}

TEST(HttpClientFailure, InjectedStatusIsAResponse) {
  FakeHttpService service;
  service.on("GET", "/data", [](const RecordedRequest&) { return FakeResponse{200, {}, "data"}; });
  // One fault serves one request: the first send gets the 503, the second reaches the route again.
  service.inject_faults({FakeFault::status(503)});
  const HttpClient client(quick_options());

  auto busy = client.send(get(service.base_url() + "/data"));
  // A 503 is still a completed exchange, so callers must look at the status and not just at
  // whether send() succeeded.
  ASSERT_TRUE(busy) << busy.error().message;
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->body, "injected fault");

  auto fine = client.send(get(service.base_url() + "/data"));
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->status, 200);
  EXPECT_EQ(fine->body, "data");
}

TEST(HttpClientFailure, MalformedRequestsAreRefusedBeforeSending) {
  FakeHttpService service;
  const HttpClient client(quick_options());
  // The URL case captures this string by reference, so it has to live as long as the table.
  const std::string base = service.base_url();

  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> spoil;
    // Null means that the wording is not checked, just the kind of the error.
    const char* message;
  };
  // Each row spoils one thing in an otherwise valid request, so the refusal can be traced to it.
  // The first value, if sent as it is, would end its line at the break and add a second field,
  // X-Injected.
  const std::vector<Case> cases = {
      {"line break in a header value",
       [](HttpRequest& r) { r.headers = {{"X-Name", "a\r\nX-Injected: 1"}}; },
       "the value of header X-Name holds a line break"},
      {"space in a header name", [](HttpRequest& r) { r.headers = {{"X Name", "a"}}; },
       "invalid header name \"X Name\""},
      {"empty method", [](HttpRequest& r) { r.method = ""; }, "invalid HTTP method \"\""},
      {"method with a space", [](HttpRequest& r) { r.method = "GET /other HTTP/1.1\r\n"; }, nullptr},
      {"space in the URL", [&](HttpRequest& r) { r.url = base + "/a b"; },
       "the URL holds white space or control characters"},
      {"HEAD with a body",
       [](HttpRequest& r) {
         r.method = "HEAD";
         r.body = std::string("x");
       },
       "a HEAD request cannot carry a body"},
      {"stream without reader", [](HttpRequest& r) { r.method = "PUT"; r.body = BodyStream{}; },
       "the request body stream has no reader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts again from a valid request, so that nothing spoiled by an earlier case carries over.
    HttpRequest request = get(base + "/target");
    c.spoil(request);
    auto response = client.send(request);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().kind, HttpErrorKind::Other);
    if (c.message != nullptr) {
      EXPECT_EQ(response.error().message, c.message);
    }
  }
  // Checked once after the loop: none of the seven requests may have reached the service.
  EXPECT_EQ(service.request_count(), 0u);
}

TEST(HttpClientFailure, OnlyHttpAndHttpsUrlsAreFetched) {
  const HttpClient client(quick_options());
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "dict://127.0.0.1/x"}) {
    SCOPED_TRACE(url);
    auto response = client.send(get(url));
    ASSERT_FALSE(response);
    // Other, not Connect: the scheme itself has to be turned down, instead of a connection being
    // tried and failing.
    EXPECT_EQ(response.error().kind, HttpErrorKind::Other);
  }
}

TEST(HttpClientFailure, UploadStreamProblemsAbortTheRequest) {
  FakeHttpService service;
  service.on("PUT", "/up", [](const RecordedRequest& r) { return FakeResponse{200, {}, r.body}; });
  const HttpClient client(quick_options());

  BodyStream failing = stream_over(std::string(50'000, 'f'), true, 1000);
  // Replaces the reader but keeps the announced size of 50,000. Calls one to three deliver a byte
  // each and the fourth fails, so the upload breaks off after 3 bytes.
  failing.read = [calls = 0](char* buffer, std::size_t) mutable -> Expected<std::size_t, std::string> {
    if (++calls > 3) return Unexpected(std::string("source file vanished"));
    buffer[0] = 'f';
    return std::size_t{1};
  };
  BodyStream too_short = stream_over("only 15 bytes..", false);
  // The text has 15 bytes but 100 are announced, so the stream ends 85 bytes early.
  too_short.size = 100;
  BodyStream too_long = stream_over(std::string(150, 'L'), false);
  // Here the stream holds 150 bytes, 50 more than announced. Sending them would run past the
  // length promised to the service.
  too_long.size = 100;

  struct Case {
    const char* name;
    BodyStream body;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"reader error", failing, "source file vanished"},
      {"ends early", too_short, "the request body ended after 15 of 100 bytes"},
      {"runs long", too_long, "the request body is longer than its announced 100 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request = get(service.base_url() + "/up");
    request.method = "PUT";
    request.body = c.body;
    auto response = client.send(request);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().kind, HttpErrorKind::Other);
    // The reader's own text has to come through unchanged, and the two length errors name the
    // exact byte counts.
    EXPECT_EQ(response.error().message, c.message);
  }
}

}  // namespace
}  // namespace zib::platform
