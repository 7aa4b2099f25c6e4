#include "mcp/session.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_executor.hpp"

namespace zib::mcp {
namespace {

using testing::FakeExecutor;

constexpr const char* kSessionInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26",)"
    R"("capabilities":{},"clientInfo":{"name":"first","version":"1"}}})";

OfferedMcpTool session_tool_named(const std::string& name) {
  OfferedMcpTool spec;
  spec.tool.name = name;
  spec.tool.description = name;
  return spec;
}

// Collects what the session sends, from any thread.
class Outbox {
 public:
  void put(std::string text) {
    std::lock_guard lock(mutex_);
    messages_.push_back(nlohmann::json::parse(text));
    changed_.notify_all();
  }
  std::vector<nlohmann::json> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
    return messages_;
  }
  std::vector<nlohmann::json> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<nlohmann::json> messages_;
};

class McpSessionTest : public ::testing::Test {
 protected:
  McpSessionTest()
      : executor_(std::make_shared<FakeExecutor>()),
        session_(McpSession::create(
            new_mcp_server_handler("n", "1", {session_tool_named("echo"), session_tool_named("block")}, executor_), runner_,
            [this](std::string text) { outbox_.put(std::move(text)); })) {}

  ~McpSessionTest() override {
    executor_->open_gate();
    runner_.drain();
  }

  nlohmann::json ask(const std::string& text) {
    session_->receive(text);
    runner_.drain();
    auto messages = outbox_.take();
    return messages.size() == 1 ? messages[0] : nlohmann::json(messages);
  }

  void initialize() {
    ASSERT_TRUE(ask(kSessionInitialize)["result"].is_object());
  }

  std::shared_ptr<FakeExecutor> executor_;
  ToolCallRunner runner_{4};
  Outbox outbox_;
  std::shared_ptr<McpSession> session_;
};

TEST_F(McpSessionTest, InitializeAnswersServerInfo) {
  EXPECT_FALSE(session_->initialized());
  const auto reply = ask(kSessionInitialize);
  EXPECT_EQ(reply["jsonrpc"], "2.0");
  EXPECT_EQ(reply["id"], 0);
  EXPECT_EQ(reply["result"]["protocolVersion"], "2025-03-26");
  EXPECT_TRUE(session_->initialized());
  ask(R"({"jsonrpc":"2.0","id":"again","method":"initialize","params":{"protocolVersion":"x",)"
      R"("capabilities":{},"clientInfo":{"name":"second","version":"2"}}})");
  // The initialized notification gets no answer.
  EXPECT_EQ(ask(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"), nlohmann::json::array());
}

TEST_F(McpSessionTest, RequestsBeforeInitializeAreRefusedExceptPing) {
  EXPECT_EQ(ask(R"({"jsonrpc":"2.0","id":1,"method":"ping"})")["result"], nlohmann::json::object());
  const auto refused = ask(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
  EXPECT_EQ(refused["error"]["code"], kInvalidRequest);
  const auto bad_params =
      ask(R"({"jsonrpc":"2.0","id":3,"method":"initialize","params":{"capabilities":{}}})");
  EXPECT_EQ(bad_params["error"]["code"], kInvalidParams);
  EXPECT_FALSE(session_->initialized());
  EXPECT_TRUE(executor_->calls().empty());
}

TEST_F(McpSessionTest, MalformedMessagesGetTheStandardErrors) {
  initialize();
  const struct {
    const char* text;
    int code;
    nlohmann::json id;
  } cases[] = {
      {"{not json", kParseError, nullptr},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","id":2})", kParseError, nullptr},
      {"42", kInvalidRequest, nullptr},
      {R"({"id":7,"method":"ping"})", kInvalidRequest, 7},
      {R"({"jsonrpc":"1.0","id":"s","method":"ping"})", kInvalidRequest, "s"},
      {R"({"jsonrpc":"2.0","id":8})", kInvalidRequest, 8},
      {R"({"jsonrpc":"2.0","id":9,"method":5})", kInvalidRequest, 9},
      {R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", kInvalidRequest, nullptr},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", kInvalidRequest, nullptr},
      {R"({"jsonrpc":"2.0","id":{},"method":"ping"})", kInvalidRequest, nullptr},
      {"[]", kInvalidRequest, nullptr},
      {R"({"jsonrpc":"2.0","id":10,"method":"logging/setLevel","params":{"level":"info"}})",
       kMethodNotFound, 10},
      {R"({"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":"Echo"}})",
       kInvalidParams, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reply = ask(c.text);
    EXPECT_EQ(reply["jsonrpc"], "2.0");
    EXPECT_EQ(reply["error"]["code"], c.code);
    EXPECT_EQ(reply["id"], c.id);
    EXPECT_FALSE(reply.contains("result"));
  }
  EXPECT_EQ(ask(R"({"jsonrpc":"2.0","id":10,"method":"logging/setLevel","params":{}})")["error"]["message"],
            "logging/setLevel");
}

TEST_F(McpSessionTest, NotificationsAndClientResponsesGetNoAnswer) {
  initialize();
  for (const char* text : {R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})",
                           R"({"jsonrpc":"2.0","method":"no/such/notification"})",
                           R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"echo"}})",
                           R"({"jsonrpc":"2.0","id":5,"result":{}})",
                           R"({"jsonrpc":"2.0","id":6,"error":{"code":1,"message":"x"}})"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ask(text), nlohmann::json::array());
  }
  // A notification is never run as a tool call.
  EXPECT_TRUE(executor_->calls().empty());
}

TEST_F(McpSessionTest, BatchGetsOneArrayOfAnswersWithoutTheNotifications) {
  initialize();
  const auto reply = ask(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},
    {"jsonrpc":"2.0","method":"notifications/initialized"},
    {"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":{"x":1}}},
    7])");
  ASSERT_TRUE(reply.is_array());
  ASSERT_EQ(reply.size(), 3u);
  EXPECT_EQ(reply[0]["id"], 1);
  EXPECT_EQ(reply[1]["id"], 2);
  EXPECT_EQ(reply[1]["result"]["isError"], false);
  EXPECT_EQ(reply[2]["error"]["code"], kInvalidRequest);
  EXPECT_EQ(ask(R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])"), nlohmann::json::array());
}

// A slow tool call runs on a worker: the session keeps answering, and other
// calls finish before it.
TEST_F(McpSessionTest, SlowToolCallDoesNotHoldUpLaterMessages) {
  initialize();
  session_->receive(R"({"jsonrpc":"2.0","id":"slow","method":"tools/call","params":{"name":"block"}})");
  executor_->wait_for_calls(1);
  session_->receive(R"({"jsonrpc":"2.0","id":"ping","method":"ping"})");
  session_->receive(R"({"jsonrpc":"2.0","id":"fast","method":"tools/call","params":{"name":"echo"}})");
  auto early = outbox_.wait_for(2);
  ASSERT_EQ(early.size(), 2u);
  EXPECT_EQ(early[0]["id"], "ping");
  EXPECT_EQ(early[1]["id"], "fast");
  executor_->open_gate();
  const auto all = outbox_.wait_for(3);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]["id"], "slow");
  EXPECT_EQ(all[2]["result"]["structuredContent"], nlohmann::json({{"ok", true}}));
}

TEST(ToolCallRunnerTest, RunsUpToTheLimitAtOnceAndQueuesTheRest) {
  ToolCallRunner runner(2);
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0, peak = 0, finished = 0;
  bool release = false;
  for (int i = 0; i < 5; ++i) {
    runner.submit(&runner, [&] {
      std::unique_lock lock(mutex);
      peak = std::max(peak, ++running);
      changed.notify_all();
      changed.wait(lock, [&] { return release; });
      --running;
      ++finished;
    });
  }
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return running == 2; }));
    release = true;
    changed.notify_all();
  }
  runner.drain();
  EXPECT_EQ(finished, 5);
  EXPECT_EQ(peak, 2);
}

TEST(McpSessionBusyTest, ToolCallsBeyondTheSessionsWaitingLimitAreRefusedAtOnce) {
  auto executor = std::make_shared<FakeExecutor>();
  ToolCallRunner runner(1, 1);
  Outbox outbox;
  auto session = McpSession::create(
      new_mcp_server_handler("n", "1", {session_tool_named("echo"), session_tool_named("block")}, executor), runner,
      [&](std::string text) { outbox.put(std::move(text)); });
  auto tool_call = [](const std::string& id, const std::string& name) {
    return R"({"jsonrpc":"2.0","id":")" + id + R"(","method":"tools/call","params":{"name":")" +
           name + R"("}})";
  };
  session->receive(kSessionInitialize);
  ASSERT_EQ(outbox.wait_for(1).size(), 1u);
  outbox.take();

  session->receive(tool_call("running", "block"));
  executor->wait_for_calls(1);
  session->receive(tool_call("waiting", "echo"));
  session->receive(tool_call("single", "echo"));
  session->receive("[" + tool_call("in-batch", "echo") + R"(,{"jsonrpc":"2.0","id":"ping","method":"ping"}])");
  const auto refused = outbox.wait_for(2);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0]["id"], "single");
  EXPECT_EQ(refused[0]["error"]["code"], kServerBusy);
  ASSERT_TRUE(refused[1].is_array());
  ASSERT_EQ(refused[1].size(), 2u);
  EXPECT_EQ(refused[1][0]["id"], "in-batch");
  EXPECT_EQ(refused[1][0]["error"]["code"], kServerBusy);
  EXPECT_EQ(refused[1][1]["id"], "ping");

  executor->open_gate();
  runner.drain();
  const auto all = outbox.wait_for(4);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_TRUE(all[2]["result"].is_object());
  EXPECT_TRUE(all[3]["result"].is_object());
}

// Holds the runner's only worker until released.
class Gate {
 public:
  void hold() {
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool wait_until_held() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return held_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool open_ = false;
};

TEST(ToolCallRunnerTest, OwnersTakeTurnsAndEachMayKeepOnlySoManyWaiting) {
  ToolCallRunner runner(1, 3);
  const int first = 0, second = 0;
  Gate gate;
  std::mutex mutex;
  std::vector<std::string> order;
  auto job = [&](std::string name) {
    return [&, name] {
      std::lock_guard lock(mutex);
      order.push_back(name);
    };
  };
  ASSERT_TRUE(runner.submit(&first, [&] { gate.hold(); }));
  ASSERT_TRUE(gate.wait_until_held());
  EXPECT_TRUE(runner.submit(&first, job("a1")));
  EXPECT_TRUE(runner.submit(&first, job("a2")));
  EXPECT_TRUE(runner.submit(&first, job("a3")));
  EXPECT_FALSE(runner.submit(&first, job("a4"))) << "a fourth waiting job of one owner";
  EXPECT_TRUE(runner.submit(&second, job("b1")));
  EXPECT_TRUE(runner.submit(&second, job("b2")));
  gate.open();
  runner.drain();
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3"}));
}

TEST(ToolCallRunnerTest, DroppedJobsNeverRunAndRunningOnesFinish) {
  ToolCallRunner runner(1);
  Gate gate;
  std::atomic<int> ran{0};
  runner.submit(&runner, [&] {
    gate.hold();
    ++ran;
  });
  ASSERT_TRUE(gate.wait_until_held());
  for (int i = 0; i < 3; ++i) runner.submit(&runner, [&] { ++ran; });
  runner.drop_waiting();
  EXPECT_FALSE(runner.wait_idle(std::chrono::milliseconds(10)));
  gate.open();
  EXPECT_TRUE(runner.wait_idle(std::chrono::seconds(5)));
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace zib::mcp
