// The SSE listener against clients that misbehave: connections that never
// finish their headers, bodies beyond the message limit, event streams
// nobody reads, a session that floods the tool calls, and the signals that
// must stop it at once. Driven through the test server over real loopback
// sockets.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "child_process.hpp"
#include "http_probe.hpp"
#include "sse_fixture.hpp"

namespace zib::mcp {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::call;
using testing::http_request;
using testing::initialize;
using testing::processes_with_argument;
using testing::RawConnection;
using testing::resident_bytes;
using testing::send_raw_http;
using testing::Session;
using testing::SseServer;

constexpr std::size_t kMessageLimit = 8 * 1024 * 1024;

std::chrono::milliseconds left_until(Clock::time_point deadline) {
  return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// Waits until `done` holds or the deadline passes; gives its last value.
template <class Condition>
bool eventually(Condition done, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
}

// Sends a header line to every connection now and then, as a client does
// that keeps its request open as long as the server lets it.
class HeaderTrickle {
 public:
  explicit HeaderTrickle(std::vector<std::unique_ptr<RawConnection>>& connections)
      : thread_([this, &connections] {
          while (!stop_) {
            for (auto& connection : connections) connection->send("X-Slow: 1\r\n");
            for (int i = 0; i < 5 && !stop_; ++i) std::this_thread::sleep_for(100ms);
          }
        }) {}
  ~HeaderTrickle() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(SseHostileClientTest, SlowHeadersNeitherHoldUpAuthenticatedClientsNorStayOpen) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 120; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server.port()));
    slow.back()->send("GET /sse HTTP/1.1\r\n" + server.host() + "\r\n");
  }
  HeaderTrickle trickle(slow);

  const auto answer = send_raw_http(server.port(), http_request("GET", "/none", server.good_headers()), 30s);
  ASSERT_TRUE(answer) << "an authenticated request went unanswered";
  EXPECT_EQ(answer->status, 404);
  Session session(server);
  ASSERT_FALSE(session.endpoint.empty());
  initialize(server, session);

  const auto deadline = Clock::now() + 60s;
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_TRUE(slow[i]->closed_within(left_until(deadline))) << "slow connection " << i;
  }
}

std::string chunk(const std::string& data) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

std::string post_head(const SseServer& server, const std::string& target, const std::string& framing) {
  return "POST " + target + " HTTP/1.1\r\n" + server.host() + "\r\n" + server.auth() +
         "\r\nContent-Type: application/json\r\n" + framing + "\r\n\r\n";
}

TEST(SseHostileClientTest, EveryBodyIsHeldToTheMessageLimit) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  Session session(server);
  initialize(server, session);

  {
    SCOPED_TRACE("a chunked body beyond the limit is refused before it ends");
    RawConnection connection(server.port());
    connection.send(post_head(server, session.endpoint, "Transfer-Encoding: chunked"));
    const std::string piece = chunk(std::string(256 * 1024, ' '));
    for (std::size_t sent = 0; sent < kMessageLimit + 512 * 1024 && connection.send(piece);) {
      sent += 256 * 1024;
    }
    const auto answer = connection.read_answer(30s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
  }
  {
    SCOPED_TRACE("a declared length beyond the limit is refused before the body");
    RawConnection connection(server.port());
    connection.send(post_head(server, session.endpoint,
                              "Content-Length: " + std::to_string(kMessageLimit + 1)));
    const auto answer = connection.read_answer(30s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
  }
  {
    SCOPED_TRACE("a body that stops coming is given up");
    RawConnection connection(server.port());
    connection.send(post_head(server, session.endpoint, "Content-Length: 100") + "{\"jsonrpc\"");
    EXPECT_TRUE(connection.closed_within(30s));
  }
  {
    SCOPED_TRACE("a chunked message within the limit is served");
    RawConnection connection(server.port());
    const std::string ping = R"({"jsonrpc":"2.0","id":"chunked","method":"ping"})";
    connection.send(post_head(server, session.endpoint, "Transfer-Encoding: chunked") +
                    chunk(ping.substr(0, 10)) + chunk(ping.substr(10)) + "0\r\n\r\n");
    const auto answer = connection.read_answer(30s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 202);
    EXPECT_EQ(session.next_message(30s)["id"], "chunked");
  }
}

TEST(SseHostileClientTest, AStreamNobodyReadsIsClosedInsteadOfKeepingItsEvents) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  Session session(server);
  initialize(server, session);
  // From here on the stream is never read. Each answer is about 2 MiB.
  const std::string big(1024 * 1024, 'x');
  int status = 202;
  for (int i = 0; i < 60 && status == 202; ++i) {
    const auto posted =
        server.post(session.endpoint, call("big-" + std::to_string(i), "echo", R"({"text":")" + big + "\"}"));
    ASSERT_TRUE(posted);
    status = posted->status;
  }
  EXPECT_TRUE(eventually(
      [&] {
        const auto posted = server.post(session.endpoint, R"({"jsonrpc":"2.0","method":"notifications/x"})");
        return posted && posted->status == 404;
      },
      60s))
      << "the session was never closed";
  EXPECT_LT(resident_bytes(server.child().pid()), 100u * 1024 * 1024);
}

TEST(SseHostileClientTest, ASessionThatFloodsToolCallsNeitherGrowsTheQueueNorStarvesAnother) {
  SseServer server;
  ASSERT_NE(server.port(), 0) << server.banner();
  Session flood(server);
  Session other(server);
  initialize(server, flood);
  initialize(server, other);

  constexpr int kCalls = 60;
  for (int i = 0; i < kCalls; ++i) {
    server.post(flood.endpoint, call("f" + std::to_string(i), "sleep", R"({"ms":2500,"stamp":true})"));
  }
  server.post(other.endpoint, call("other", "sleep", R"({"ms":0,"stamp":true})"));
  const auto answer = other.next_message(60s);
  ASSERT_EQ(answer["id"], "other") << answer.dump();
  const long long other_started = answer["result"]["structuredContent"]["started_ns"];

  int refused = 0;
  long long last_flood_start = 0;
  for (int i = 0; i < kCalls; ++i) {
    const auto message = flood.next_message(60s);
    ASSERT_FALSE(message.is_null()) << i;
    if (message.contains("error")) {
      EXPECT_EQ(message["error"]["code"], -32000) << message.dump();
      ++refused;
    } else {
      last_flood_start = std::max<long long>(last_flood_start,
                                             message["result"]["structuredContent"]["started_ns"]);
    }
  }
  EXPECT_GT(refused, 0) << "one session could queue without bound";
  EXPECT_LT(other_started, last_flood_start) << "the other session waited behind every queued call";
}

void kill_all(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids) ::kill(pid, SIGKILL);
}

TEST(SseHostileClientTest, TerminationOrASecondCtrlCStopsAtOnceAndKillsTheChildren) {
  const struct {
    const char* label;
    std::vector<int> signals;
  } cases[] = {
      {"SIGTERM", {SIGTERM}},
      {"Ctrl-C twice", {SIGINT, SIGINT}},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SseServer server;
    ASSERT_NE(server.port(), 0) << server.banner();
    Session session(server);
    initialize(server, session);
    const std::string marker =
        "mcp-stop-child-" + std::to_string(::getpid()) + "-" + std::to_string(round++);
    for (int i = 0; i < 20; ++i) {
      server.post(session.endpoint, call("c" + std::to_string(i), "run_print",
                                         R"({"text":")" + marker + R"(","sleep":true})"));
    }
    // Every child sleeps a minute; the sixteen parallel calls all run.
    EXPECT_TRUE(eventually([&] { return processes_with_argument(marker).size() >= 16; }, 30s));

    for (std::size_t i = 0; i + 1 < c.signals.size(); ++i) {
      server.child().send_signal(c.signals[i]);
      EXPECT_FALSE(server.child().wait(1s)) << "the first Ctrl-C waits for running calls";
    }
    server.child().send_signal(c.signals.back());
    EXPECT_TRUE(server.child().wait(30s)) << "the server did not stop";
    EXPECT_TRUE(eventually([&] { return processes_with_argument(marker).empty(); }, 30s))
        << "children of the server outlived it";
    kill_all(processes_with_argument(marker));
  }
}

}  // namespace
}  // namespace zib::mcp
