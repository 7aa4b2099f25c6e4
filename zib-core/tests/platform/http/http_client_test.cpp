// The client against the loopback fake service: requests and answers as
// they travel, bodies whole and streamed, redirects and shared use.

#include "platform/http/http_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "client_test_support.hpp"
#include "platform/http/body_limit.hpp"
#include "platform/http/error_body.hpp"

namespace zib::platform {
namespace {

using namespace test_support;

// Sends requests through a client to a loopback fake service and checks both ends: what the client
// returns and what the service recorded. A test registers its routes on the fixture's service,
// sends, and then reads the service's log. Routes that use this helper answer with the request's
// own body, so one comparison covers the way out and the way back. send() collects the answer's
// body, while send_streaming() hands it to callbacks that can end the transfer by returning an
// error. Tests that need special options build a second client against the same service.
FakeResponse echo_body(const RecordedRequest& request) { return FakeResponse{200, {}, request.body}; }

// GoogleTest creates a new fixture for each test, so routes, log and request count start fresh
// every time.
class HttpClientTest : public ::testing::Test {
 protected:
  std::string url(const std::string& path) const { return service.base_url() + path; }

  // Declared before the client, so it is destroyed after it and is still there when the client
  // goes away.
  FakeHttpService service;
  HttpClient client{quick_options()};
};

TEST_F(HttpClientTest, CollectedBodiesStopAtTheSharedLimit) {
  service.on("GET", "/endless", [](const RecordedRequest&) {
    FakeResponse response;
    // The body has no end, so the client has to stop by itself. The kind and the message prefix
    // checked below tell its size limit from a timeout.
    response.endless = true;
    return response;
  });
  HttpRequest request;
  request.url = url("/endless");
  auto response = client.send(request);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind, HttpErrorKind::Other);
  EXPECT_TRUE(response.error().message.starts_with("response body too large: ")) << response.error().message;
}

// An error answer's body is kept as far as it can be shown; one too large
// is cut, never refused, so that its status still decides.
TEST_F(HttpClientTest, ErrorBodiesAreCutNotRefused) {
  struct Case {
    const char* name;
    // Changes the basic answer, a 500 with the body "broken"; the first case leaves it as it is.
    std::function<void(FakeResponse&)> shape;
    // The body size the caller should see: the 6 bytes of "broken", or kErrorBodyKept once the
    // answer is longer than that.
    std::size_t kept;
  };
  const std::vector<Case> cases = {
      {"small", [](FakeResponse&) {}, 6},
      {"endless", [](FakeResponse& r) { r.endless = true; }, kErrorBodyKept},
      {"announced 100 MB", [](FakeResponse& r) { r.filler_bytes = 100u << 20; }, kErrorBodyKept},
      {"announced 1 MB", [](FakeResponse& r) { r.filler_bytes = 1u << 20; }, kErrorBodyKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered again in each pass, so the newest handler has to take over the path. It refers to
    // an element of cases and may therefore be called only while this test runs.
    service.on("GET", "/failing", [&c](const RecordedRequest&) {
      FakeResponse response{500, {}, "broken"};
      c.shape(response);
      return response;
    });
    HttpRequest request;
    request.url = url("/failing");
    auto response = client.send(request);
    // A body that is far too long still yields a response here, unlike the endless answer in the
    // test above, which is an error.
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->status, 500);
    EXPECT_EQ(response->body.size(), c.kept);
    // The start of the body is what is kept; the cut falls at its end.
    EXPECT_TRUE(response->body.starts_with("broken"));
  }
}

// libcurl leaves out a field whose value is empty or blank unless told
// otherwise; such a field goes out with an empty value.
TEST_F(HttpClientTest, BlankHeaderValuesGoOutEmpty) {
  // No route is registered for this path. The test needs some answer, whatever its status, and
  // then looks at what the service received.
  for (const std::string value : {"", " ", " \t "}) {
    HttpRequest request;
    request.url = url("/blank");
    request.headers = {{"X-Blank", value}, {"Content-Type", value}};
    ASSERT_TRUE(client.send(request));
    // The log grows with each pass, so the newest entry is the one to read.
    const RecordedRequest seen = service.requests().back();
    // get() returns an empty optional for a missing field, and that does not equal "". The check
    // therefore fails if the field was left out.
    EXPECT_EQ(seen.headers.get("X-Blank"), "") << "[" << value << "]";
    EXPECT_EQ(seen.headers.get("Content-Type"), "") << "[" << value << "]";
  }
}

TEST_F(HttpClientTest, DotSegmentsOfThePathGoOutAsBuilt) {
  service.on("PUT", ".*", echo_body);
  // libcurl normally resolves such segments before sending: "/bkt/../x" would go out as "/x", and
  // the third path as "/c/". Each path has to arrive exactly as written.
  for (const std::string path : {"/bkt/../x", "/bkt/a/./b", "/bkt/a/../../c/."}) {
    HttpRequest request;
    request.method = "PUT";
    request.url = url(path);
    request.body = std::string("data");
    auto response = client.send(request);
    ASSERT_TRUE(response) << response.error().message;
    // Compares the raw path, the form in which the request line carried it.
    EXPECT_EQ(service.requests().back().raw_path, path);
  }
}

TEST_F(HttpClientTest, GetReturnsStatusHeadersAndBody) {
  service.on("GET", "/objects/.*", [](const RecordedRequest&) {
    FakeResponse response;
    response.headers = {{"X-Request-Id", "req-42"}, {"Content-Type", "text/plain"}};
    response.body = "hello";
    return response;
  });
  HttpClientOptions options = quick_options();
  options.user_agent = "zib-test/1.0";
  // The user agent is a client option and not a field of the request, so this test needs a client
  // of its own.
  const HttpClient agent_client(options);

  HttpRequest request;
  request.url = url("/objects/a.txt?versionId=7&list-type=2");
  request.headers = {{"X-Trace", "abc"}};
  auto response = agent_client.send(request);

  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "hello");
  // The lookups here and below use a different case from the route's spelling, since header names
  // are not case-sensitive.
  EXPECT_EQ(response->headers.get("x-request-id"), "req-42");
  EXPECT_EQ(response->headers.get("CONTENT-TYPE"), "text/plain");
  // The route does not set this field; the service derives it from the 5 bytes of "hello".
  EXPECT_EQ(response->headers.get("Content-Length"), "5");
  EXPECT_FALSE(response->headers.get("X-Absent"));

  const RecordedRequest seen = service.requests().at(0);
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.path, "/objects/a.txt");
  // The query is recorded without the question mark, with its parameters in the order they were
  // given.
  EXPECT_EQ(seen.query, "versionId=7&list-type=2");
  EXPECT_EQ(seen.headers.get("X-Trace"), "abc");
  EXPECT_EQ(seen.headers.get("User-Agent"), "zib-test/1.0");
  EXPECT_FALSE(seen.headers.contains("Expect"));
}

TEST_F(HttpClientTest, RepeatedResponseHeadersKeepTheirOrder) {
  service.on("GET", "/multi", [](const RecordedRequest&) {
    return FakeResponse{200, {{"X-Part", "one"}, {"X-Part", "two"}, {"X-Part", "three"}}, ""};
  });
  HttpRequest request;
  request.url = url("/multi");
  auto response = client.send(request);
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->headers.get_all("x-part"), (std::vector<std::string>{"one", "two", "three"}));
  // With repeated fields, get() returns the first value; the others can be reached through
  // get_all().
  EXPECT_EQ(response->headers.get("X-PART"), "one");
}

TEST_F(HttpClientTest, SendsBodiesOfEveryShape) {
  service.on("POST", "/echo", echo_body);
  service.on("PUT", "/echo", echo_body);
  service.on("PATCH", "/echo", echo_body);
  // 307,200 bytes of a pattern, so that a lost, repeated or swapped piece shows up in the
  // comparison.
  const std::string large = patterned_bytes(300 * 1024);

  struct Case {
    const char* name;
    const char* method;
    // A factory and not a ready body, so each stream is created just before it is sent and starts
    // at its beginning.
    std::function<RequestBody()> body;
    std::string expected;
    std::optional<std::string> content_length;  // nullopt: chunked
  };
  // Known sizes have to be announced: "{\"a\":1}" gives "7", and a POST without a body gives "0".
  // A stream of unknown size goes out chunked even when it turns out to be empty, since the client
  // cannot know that beforehand.
  const std::vector<Case> cases = {
      {"bytes", "POST", [] { return RequestBody(std::string("{\"a\":1}")); }, "{\"a\":1}", "7"},
      {"bytes by PUT", "PUT", [] { return RequestBody(std::string("put me")); }, "put me", "6"},
      {"bytes by PATCH", "PATCH", [] { return RequestBody(std::string("patch")); }, "patch", "5"},
      {"no body", "POST", [] { return RequestBody(); }, "", "0"},
      {"stream of known size", "PUT", [&] { return RequestBody(stream_over(large, true)); }, large,
       std::to_string(large.size())},
      {"stream of unknown size", "POST", [&] { return RequestBody(stream_over(large, false)); }, large,
       std::nullopt},
      {"empty stream of unknown size", "PUT", [] { return RequestBody(stream_over("", false)); }, "",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the request of this case the first entry, which at(0) reads below.
    service.clear_log();
    HttpRequest request;
    request.method = c.method;
    request.url = url("/echo");
    request.body = c.body();
    auto response = client.send(request);
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->status, 200);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 300 KB strings on a
    // mismatch.
    EXPECT_TRUE(response->body == c.expected) << "echoed " << response->body.size() << " bytes";

    const RecordedRequest seen = service.requests().at(0);
    EXPECT_EQ(seen.method, c.method);
    EXPECT_TRUE(seen.body == c.expected);
    // Both sides are optional: for a chunked case the nullopt matches only if the field is absent.
    // The next check is its mirror image, so exactly one of the two framings may be in use.
    EXPECT_EQ(seen.headers.get("Content-Length"), c.content_length);
    EXPECT_EQ(seen.headers.get("Transfer-Encoding"),
              c.content_length ? std::nullopt : std::optional<std::string>("chunked"));
    EXPECT_FALSE(seen.headers.contains("Content-Type")) << "no content type is invented";
  }
}

TEST_F(HttpClientTest, ErrorStatusesAndHeadAreResponses) {
  service.on("DELETE", "/gone", [](const RecordedRequest&) { return FakeResponse{404, {}, "<Error/>"}; });
  service.on("GET", "/broken", [](const RecordedRequest&) { return FakeResponse{500, {}, "boom"}; });
  // The route supplies a body on purpose. An answer to HEAD carries none, so the client must
  // return an empty one.
  service.on("HEAD", "/meta", [](const RecordedRequest&) {
    return FakeResponse{200, {{"ETag", "\"abc\""}}, "body that HEAD never shows"};
  });

  struct Case {
    const char* method;
    const char* path;
    int status;
    std::string body;
  };
  for (const Case& c : {Case{"DELETE", "/gone", 404, "<Error/>"}, Case{"GET", "/broken", 500, "boom"},
                        Case{"HEAD", "/meta", 200, ""}}) {
    SCOPED_TRACE(c.method);
    HttpRequest request;
    request.method = c.method;
    request.url = url(c.path);
    auto response = client.send(request);
    // 404 and 500 pass this check too, because an error arises from a failed exchange and not from
    // the status.
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->status, c.status);
    EXPECT_EQ(response->body, c.body);
  }
}

TEST_F(HttpClientTest, StreamsALargeDownloadToTheSink) {
  const std::string payload = patterned_bytes(6 * 1024 * 1024);
  service.on("GET", "/big", [&](const RecordedRequest&) { return FakeResponse{200, {}, payload}; });

  std::string received;
  int chunks = 0;
  std::optional<int> status_seen_first;
  HttpRequest request;
  request.url = url("/big");
  auto head = client.send_streaming(
      request,
      [&](const HttpResponseHead& h) -> Expected<void, std::string> {
        // Records the status only while no chunk has arrived. If the body came first, the optional
        // would stay empty and the check below would fail.
        if (chunks == 0) status_seen_first = h.status;
        return {};
      },
      [&](std::string_view chunk) -> Expected<void, std::string> {
        ++chunks;
        received.append(chunk);
        return {};
      });

  ASSERT_TRUE(head) << head.error().message;
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->headers.get("Content-Length"), std::to_string(payload.size()));
  EXPECT_EQ(status_seen_first, 200) << "the head comes before the first body byte";
  // More than one call means that the 6 MiB were passed on in pieces and not collected first.
  EXPECT_GT(chunks, 1);
  EXPECT_TRUE(received == payload) << "received " << received.size() << " bytes";
}

TEST_F(HttpClientTest, SinkErrorAbortsTheDownload) {
  service.on("GET", "/big", [](const RecordedRequest&) {
    return FakeResponse{200, {}, std::string(8 * 1024 * 1024, 'z')};
  });
  std::size_t received = 0;
  HttpRequest request;
  request.url = url("/big");
  // This overload takes just the body callback and no handler for the head.
  auto head = client.send_streaming(request, [&](std::string_view chunk) -> Expected<void, std::string> {
    received += chunk.size();
    // Returns the error from the call that crosses 102,400 bytes. The text stands in for a local
    // problem the caller must be able to recognise.
    if (received > 100 * 1024) return Unexpected(std::string("disk full while writing part.bin"));
    return {};
  });

  ASSERT_FALSE(head);
  EXPECT_EQ(head.error().kind, HttpErrorKind::Other);
  // The sink's text becomes the error message word for word.
  EXPECT_EQ(head.error().message, "disk full while writing part.bin");
  // The head had arrived before the abort, so the error still carries its status.
  EXPECT_EQ(head.error().status, 200);
  // Leaves room for the chunk that crosses the threshold and still lies far below the 8 MiB on
  // offer.
  EXPECT_LT(received, 1024u * 1024u) << "the transfer stops at the sink's error";
}

// The cancel token (Ctrl-C) stops the exchange in flight, keeps new ones
// from being sent, and lets through only a request marked to outlive it.
TEST_F(HttpClientTest, TheCancelTokenStopsExchangesButTheCleanUp) {
  const std::string body(4 * 1024 * 1024, 'c');
  service.on("GET", "/stalled", [&body](const RecordedRequest&) {
    FakeResponse reply{200, {}, body};
    // The pause keeps the exchange open for seconds, so the cancel arrives in mid-transfer and not
    // after the last byte.
    reply.body_stall = std::chrono::seconds(3);
    return reply;
  });
  service.on("DELETE", "/clean-up", [](const RecordedRequest&) { return FakeResponse{204, {}, ""}; });
  HttpClientOptions options = quick_options();
  const CancellationToken cancel;
  // The options get a copy, yet the test cancels through the local token, so the copies have to
  // share one state.
  options.cancel = cancel;
  const HttpClient cancellable(options);

  std::size_t received = 0;
  HttpRequest download;
  download.url = url("/stalled");
  auto stopped = cancellable.send_streaming(download, [&](std::string_view chunk) -> Expected<void, std::string> {
    received += chunk.size();
    cancel.cancel();  // Ctrl-C arrives while the body flows
    // The sink reports success, so the abort can come only from the token and not from a sink
    // error.
    return {};
  });
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().kind, HttpErrorKind::Other);
  EXPECT_EQ(stopped.error().message, "the exchange was cancelled");
  EXPECT_LT(received, body.size());

  // Taken before the second attempt. An equal count afterwards shows that the request was turned
  // down without being sent.
  const std::size_t sent_before = service.request_count();
  auto refused = cancellable.send(download);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "the exchange was cancelled");
  EXPECT_EQ(service.request_count(), sent_before);

  HttpRequest clean_up;
  clean_up.method = "DELETE";
  clean_up.url = url("/clean-up");
  // The token is still cancelled at this point; this flag alone lets the DELETE through.
  clean_up.outlives_cancel = true;
  auto answered = cancellable.send(clean_up);
  ASSERT_TRUE(answered) << answered.error().message;
  EXPECT_EQ(answered->status, 204);
}

TEST_F(HttpClientTest, HeadHandlerCanRefuseAnErrorAnswerBeforeItsBody) {
  service.on("GET", "/missing", [](const RecordedRequest&) { return FakeResponse{404, {}, "<Error>NoSuchKey</Error>"}; });
  bool body_seen = false;
  HttpRequest request;
  request.url = url("/missing");
  auto head = client.send_streaming(
      request,
      [](const HttpResponseHead& h) -> Expected<void, std::string> {
        // An error returned here ends the exchange before the body callback runs, and its text
        // becomes the message. Without such a handler, a 404 would be delivered like any other
        // answer.
        if (h.status >= 400) return Unexpected("refused status " + std::to_string(h.status));
        return {};
      },
      [&](std::string_view) -> Expected<void, std::string> {
        body_seen = true;
        return {};
      });
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error().kind, HttpErrorKind::Other);
  EXPECT_EQ(head.error().message, "refused status 404");
  EXPECT_FALSE(body_seen);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenAllowed) {
  service.on("GET", "/old", [](const RecordedRequest&) { return FakeResponse{302, {{"Location", "/new"}}, "moved"}; });
  service.on("GET", "/new", [](const RecordedRequest&) { return FakeResponse{200, {}, "new place"}; });
  HttpRequest request;
  request.url = url("/old");

  // By default the 302 itself is the result, with its Location field and body, and /new is not
  // requested.
  auto not_followed = client.send(request);
  ASSERT_TRUE(not_followed) << not_followed.error().message;
  EXPECT_EQ(not_followed->status, 302);
  EXPECT_EQ(not_followed->headers.get("location"), "/new");
  EXPECT_EQ(not_followed->body, "moved");
  EXPECT_EQ(service.request_count(), 1u);

  // The same request is sent again, so this flag is the one thing that differs.
  request.follow_redirects = true;
  auto followed = client.send(request);
  ASSERT_TRUE(followed) << followed.error().message;
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->body, "new place");
  EXPECT_FALSE(followed->headers.contains("Location")) << "only the final answer's headers";
  EXPECT_EQ(service.requests().back().path, "/new");
}

TEST_F(HttpClientTest, FollowedRedirectRewindsAStreamedBody) {
  // A 307 requires the same method and body at the new address, so the PUT has to send its stream
  // a second time.
  service.on("PUT", "/old", [](const RecordedRequest&) { return FakeResponse{307, {{"Location", "/new"}}, ""}; });
  service.on("PUT", "/new", echo_body);
  const std::string payload = patterned_bytes(64 * 1024);

  HttpRequest request;
  request.method = "PUT";
  request.url = url("/old");
  request.follow_redirects = true;
  request.body = stream_over(payload, true);
  auto rewindable = client.send(request);
  ASSERT_TRUE(rewindable) << rewindable.error().message;
  EXPECT_EQ(rewindable->status, 200);
  // The echo comes from /new. A full match shows that the second sending began at the first byte
  // and not where the first had stopped.
  EXPECT_TRUE(rewindable->body == payload);

  BodyStream once_only = stream_over(payload, true);
  // Without a rewind function the stream can be read only once, so following the redirect has to
  // fail instead of sending an empty or partial body.
  once_only.rewind = nullptr;
  // The stream sent before is used up, so the request gets a new one.
  request.body = once_only;
  auto not_rewindable = client.send(request);
  ASSERT_FALSE(not_rewindable);
  EXPECT_EQ(not_rewindable.error().kind, HttpErrorKind::Other);
  EXPECT_EQ(not_rewindable.error().message, "the request body stream cannot be rewound to send it again");
}

TEST_F(HttpClientTest, ManyThreadsShareOneClient) {
  service.on("POST", "/echo/.*", echo_body);
  constexpr int kThreads = 8;
  constexpr int kRequestsEach = 15;
  std::atomic<int> matched{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because the threads are joined before those variables go out of
    // scope.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRequestsEach; ++i) {
        const std::string tag = std::to_string(t) + "-" + std::to_string(i);
        HttpRequest request;
        request.method = "POST";
        request.url = url("/echo/" + tag);
        // Makes every body unique in content: thread 3 in round 7 sends 1007 times "a" and then
        // "3-7", 1010 bytes in all. An answer handed to the wrong thread would not match.
        request.body = std::string(1000 + i, 'a') + tag;
        auto response = client.send(request);
        // A failure is just not counted here; the total checked after the joins reveals it.
        if (response && response->status == 200 && response->body == std::get<std::string>(request.body)) {
          ++matched;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(matched.load(), kThreads * kRequestsEach);
  // 8 threads with 15 requests each make 120. An exact count also rules out requests that were
  // sent twice.
  EXPECT_EQ(service.request_count(), static_cast<std::size_t>(kThreads * kRequestsEach));
}

}  // namespace
}  // namespace zib::platform
