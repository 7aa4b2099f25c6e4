// Answers that stop or trickle must end within the read timeout, whatever
// stage they stall in; a bandwidth limit of the caller's own is no stall.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "client_test_support.hpp"
#include "platform/concurrency/rate_limiter.hpp"
#include "platform/http/http_client.hpp"
#include "testkit/trickle_server/trickle_server.hpp"

namespace zib::platform {
namespace {

using namespace test_support;
using namespace std::chrono_literals;
using trickle_test::Manner;
using trickle_test::TrickleReply;
using trickle_test::TrickleRequest;
using trickle_test::TrickleServer;

// Long enough for a busy machine; an exchange that never ends fails here
// instead of hanging the test.
constexpr auto kGenerousDeadline = 60s;

struct TimedOutcome {
  std::optional<Expected<HttpResponse, HttpError>> result;  // none: still running at the deadline
  std::chrono::steady_clock::duration elapsed{};
};

// Sends on another thread and waits for the outcome until the deadline;
// stops the server first when it is not there by then, so nothing hangs.
TimedOutcome send_watched(const HttpClient& client, const HttpRequest& request, TrickleServer& server) {
  const auto started = std::chrono::steady_clock::now();
  auto pending = std::async(std::launch::async, [&] {
    auto result = client.send(request);
    return std::make_pair(std::move(result), std::chrono::steady_clock::now() - started);
  });
  const bool finished = pending.wait_for(kGenerousDeadline) == std::future_status::ready;
  if (!finished) server.stop();
  auto [result, elapsed] = pending.get();
  TimedOutcome outcome;
  outcome.elapsed = elapsed;
  if (finished) outcome.result = std::move(result);
  return outcome;
}

TEST(HttpClientStall, StalledOrTricklingAnswersEndWithinTheReadTimeout) {
  struct Case {
    const char* name;
    const char* method;
    Manner manner;
  };
  const std::vector<Case> cases = {
      {"head, then one byte a second", "GET", Manner::Drip},
      {"no answer to a GET", "GET", Manner::Silent},
      {"no answer to a POST", "POST", Manner::Silent},
      {"head, then one byte a second to a POST", "POST", Manner::Drip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrickleServer server([&](const TrickleRequest&) { return TrickleReply{c.manner}; });
    HttpClientOptions options = quick_options();
    options.read_timeout = 1s;
    const HttpClient client(options);
    HttpRequest request;
    request.method = c.method;
    request.url = server.base_url() + "/slow";
    if (request.method == "POST") request.body = std::string(4000, 'p');

    const TimedOutcome outcome = send_watched(client, request, server);

    ASSERT_TRUE(outcome.result) << "still running after the deadline";
    ASSERT_FALSE(*outcome.result);
    const HttpError& error = outcome.result->error();
    EXPECT_EQ(error.kind, HttpErrorKind::Timeout) << error.message;
    EXPECT_EQ(error.stage, HttpFailureStage::Transfer) << "connected, so not worth a retry of a POST";
    EXPECT_NE(error.message.find("1 second"), std::string::npos) << error.message;
    // A second of silence, or a span with a trickle, plus the transport's
    // once-a-second look: far below the several seconds an averaged speed
    // check would take.
    EXPECT_LT(outcome.elapsed, 5s) << error.message;
  }
}

TEST(HttpClientStall, AWholeExchangeLimitOfTheRequestEndsATrickle) {
  TrickleServer server([](const TrickleRequest&) { return TrickleReply{Manner::Drip}; });
  HttpClientOptions options = quick_options();
  options.read_timeout = 0ms;  // only the request's own limit applies
  const HttpClient client(options);
  HttpRequest request;
  request.url = server.base_url() + "/slow";
  request.time_limit = 1500ms;

  const TimedOutcome outcome = send_watched(client, request, server);

  ASSERT_TRUE(outcome.result) << "still running after the deadline";
  ASSERT_FALSE(*outcome.result);
  EXPECT_EQ(outcome.result->error().kind, HttpErrorKind::Timeout) << outcome.result->error().message;
  EXPECT_GE(outcome.elapsed, 1400ms);
}

// The limiter holds the answer back far longer than the read timeout; the
// service itself never stalls, so the exchange completes.
TEST(HttpClientStall, TimeSpentInTheBandwidthLimiterIsNoStall) {
  FakeHttpService service;
  const std::string body = patterned_bytes(3 * 1024);
  service.on("GET", "/paced", [&](const RecordedRequest&) { return FakeResponse{200, {}, body}; });
  HttpClientOptions options = quick_options();
  options.read_timeout = 1s;
  const HttpClient client(options);
  RateLimiter limiter(1024);
  HttpRequest request;
  request.url = service.base_url() + "/paced";
  request.bandwidth = &limiter;

  const auto started = std::chrono::steady_clock::now();
  auto response = client.send(request);

  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->body, body);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 2s) << "the limiter did not hold the answer back";
}

}  // namespace
}  // namespace zib::platform
