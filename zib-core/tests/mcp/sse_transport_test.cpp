// The SSE transport, driven through the test server as a child process
// over real loopback sockets.

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.hpp"
#include "http_probe.hpp"
#include "sse_fixture.hpp"

namespace zib::mcp {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::EventStreamReader;
using testing::HttpAnswer;
using testing::http_request;
using testing::send_raw_http;
using testing::SseServer;
using testing::Session;
using testing::call;
using testing::initialize;
using testing::kInitialize;

TEST(SseTransportTest, BannerNamesTheChosenPortAndAFreshToken) {
  SseServer first;
  SseServer second;
  ASSERT_NE(first.port(), 0) << first.banner();
  ASSERT_NE(second.port(), 0) << second.banner();
  EXPECT_EQ(first.token().size(), 43u);
  EXPECT_NE(first.token(), second.token());
  EXPECT_NE(first.port(), second.port());
  // The Host check uses the chosen port, and one run's token is worthless
  // to the other.
  const auto accepted = send_raw_http(first.port(), http_request("GET", "/none", first.good_headers()));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 404);
  const auto refused = send_raw_http(
      second.port(), http_request("GET", "/none", {second.host(), first.auth()}));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
}

TEST(SseTransportTest, EveryRequestIsChecked) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  const std::string port = std::to_string(server.port());
  const struct {
    const char* label;
    std::string method;
    std::string target;
    std::vector<std::string> headers;
    int status;
    std::string body;
  } cases[] = {
      {"no token", "GET", "/sse", {server.host()}, 401, "Bearer credential required"},
      {"wrong token", "GET", "/sse", {server.host(), "Authorization: Bearer " + std::string(43, 'A')},
       401, "Bearer credential required"},
      {"token in the query only", "GET", "/sse?token=" + server.token(), {server.host()}, 401,
       "Bearer credential required"},
      {"scheme word alone", "POST", "/message", {server.host(), "Authorization: Bearer"}, 401,
       "Bearer credential required"},
      {"missing Host", "GET", "/sse", {server.auth()}, 400, "missing Host header"},
      {"Host without port", "GET", "/sse", {"Host: 127.0.0.1", server.auth()}, 400,
       "malformed Host header"},
      {"foreign Host", "GET", "/sse", {"Host: evil.example:" + port, server.auth()}, 403,
       "Host is not allowed"},
      {"foreign Host, no token", "POST", "/message", {"Host: 127.0.0.1:1"}, 403,
       "Host is not allowed"},
      {"foreign Origin", "POST", "/message",
       {server.host(), "Origin: http://evil.example:" + port, server.auth()}, 403,
       "Origin is not allowed"},
      {"Origin with a path", "GET", "/sse",
       {server.host(), "Origin: http://localhost:" + port + "/", server.auth()}, 403,
       "Origin is not allowed"},
      {"other path, no token", "GET", "/other", {server.host()}, 401, "Bearer credential required"},
      {"other path, token", "DELETE", "/other", server.good_headers(), 404, ""},
      {"allowed Origin, no session id", "POST", "/message",
       {"Host: LOCALHOST:" + port, "Origin: http://localhost:" + port, server.auth()}, 400,
       "sessionId is required"},
      {"unknown session", "POST", "/message?sessionId=abc", server.good_headers(), 404,
       "session not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto answer = send_raw_http(server.port(), http_request(c.method, c.target, c.headers, "{}"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    if (!c.body.empty()) {
      EXPECT_EQ(answer->body, c.body);
    }
    if (c.status == 400 || c.status == 401 || c.status == 403) {
      EXPECT_EQ(answer->header("content-type"), "text/plain; charset=utf-8");
    }
    EXPECT_EQ(answer->header("www-authenticate"), c.status == 401 ? "Bearer" : "");
  }
}

TEST(SseTransportTest, MessagesAreAcceptedAndAnsweredOnTheStream) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  Session session(server);
  EXPECT_EQ(session.stream.status(), 200);
  ASSERT_TRUE(session.endpoint.starts_with("/message?sessionId=")) << session.endpoint;

  const auto posted = server.post(session.endpoint, kInitialize);
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 202);
  const auto init = session.next_message();
  EXPECT_EQ(init["result"]["protocolVersion"], "2025-03-26");

  EXPECT_EQ(server.post(session.endpoint, R"({"jsonrpc":"2.0","method":"notifications/initialized"})")->status, 202);
  EXPECT_EQ(server.post(session.endpoint, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})")->status, 202);
  const auto listed = session.next_message();
  EXPECT_EQ(listed["id"], 1);
  EXPECT_EQ(listed["result"]["tools"].size(), 9u);

  EXPECT_EQ(server.post(session.endpoint, call("e", "echo", R"({"n":1})"))->status, 202);
  EXPECT_EQ(session.next_message()["result"]["structuredContent"], nlohmann::json::parse(R"({"echo":{"n":1}})"));

  EXPECT_EQ(server.post(session.endpoint, "{broken")->status, 202);
  EXPECT_EQ(session.next_message()["error"]["code"], -32700);
}

TEST(SseTransportTest, SlowCallsDoNotBlockOtherCallsOrSessions) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  Session first(server);
  Session second(server);
  initialize(server, first);
  initialize(server, second);

  // The slow calls stamp when they start and end (on the server's clock);
  // quick calls sent after them are answered while they still sleep.
  const char* slow = R"({"ms":3000,"stamp":true})";
  server.post(first.endpoint, call("slow-a", "sleep", slow));
  server.post(first.endpoint, call("slow-b", "sleep", slow));
  server.post(second.endpoint, call("slow-c", "sleep", slow));
  server.post(first.endpoint, call("quick-1", "echo"));
  server.post(second.endpoint, call("quick-2", "echo"));
  EXPECT_EQ(first.next_message()["id"], "quick-1");
  EXPECT_EQ(second.next_message()["id"], "quick-2");

  std::map<std::string, std::pair<long long, long long>> spans;
  for (Session* session : {&first, &first, &second}) {
    const auto message = session->next_message();
    const auto& stamps = message["result"]["structuredContent"];
    spans[message["id"]] = {stamps["started_ns"], stamps["finished_ns"]};
  }
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_TRUE(spans.contains("slow-a") && spans.contains("slow-b") && spans.contains("slow-c"));
  // The three slow calls ran side by side: each started before any ended.
  for (const auto& [id, span] : spans) {
    for (const auto& [other_id, other] : spans) EXPECT_LT(span.first, other.second) << id << " after " << other_id;
  }
}

// Each open stream holds a worker of the listener, so their number is
// capped; streams whose clients went away are noticed and their places
// freed.
TEST(SseTransportTest, SessionsAreCappedAndLeftStreamsAreReclaimed) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  constexpr int kCap = 32;
  // Opens `count` streams; a stream refused while the server has not yet
  // noticed that earlier clients left is asked for again, within a generous
  // deadline.
  const auto hold = [&](int count) {
    std::vector<std::unique_ptr<EventStreamReader>> streams;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (static_cast<int>(streams.size()) < count && std::chrono::steady_clock::now() < deadline) {
      auto stream = std::make_unique<EventStreamReader>(server.port(), server.good_headers());
      if (stream->status() == 200) {
        streams.push_back(std::move(stream));
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    EXPECT_EQ(static_cast<int>(streams.size()), count) << "left streams were not reclaimed";
    return streams;
  };
  // Two rounds of 20 streams whose clients leave: more than the cap in all.
  for (int round = 0; round < 2; ++round) hold(20);
  auto held = hold(kCap);
  const auto refused = send_raw_http(server.port(), http_request("GET", "/sse", server.good_headers()));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->body, "too many MCP sessions");
  held.clear();
  EXPECT_EQ(hold(1).size(), 1u);
}

TEST(SseTransportTest, CtrlCClosesTheStreamsAndEndsCleanly) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  Session session(server);
  initialize(server, session);
  server.child().send_signal(SIGINT);
  EXPECT_TRUE(session.stream.ends_within(5s));
  EXPECT_EQ(server.child().wait(10s), 0);
  // The token appears once, in the banner.
  const auto err = server.child().read_stderr_to_end(1s);
  std::size_t seen = 0;
  for (auto at = err.find(server.token()); at != std::string::npos; at = err.find(server.token(), at + 1)) ++seen;
  EXPECT_EQ(seen, 1u);
}

TEST(SseTransportTest, RefusesOtherAddressesAndBusyPorts) {
  ChildProcess wildcard({MCP_TEST_SERVER_PATH, "sse", "--ip", "0.0.0.0", "--port", "0"});
  EXPECT_EQ(wildcard.wait(10s), 6);
  EXPECT_EQ(wildcard.read_stderr_to_end(1s), "error: MCP SSE only supports 127.0.0.1\n");

  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  const std::string port = std::to_string(server.port());
  ChildProcess busy({MCP_TEST_SERVER_PATH, "sse", "--port", port});
  EXPECT_EQ(busy.wait(10s), 1);
  const auto err = busy.read_stderr_to_end(1s);
  EXPECT_NE(err.find("bind 127.0.0.1:" + port), std::string::npos) << err;
  EXPECT_EQ(err.find("Bearer"), std::string::npos);
}

}  // namespace
}  // namespace zib::mcp
