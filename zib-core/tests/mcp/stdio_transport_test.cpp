// The stdio transport, driven through the test server as a child process.

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "child_process.hpp"
#include "fake_executor.hpp"
#include "mcp/stdio_transport.hpp"

namespace zib::mcp {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// The transport takes one message per line, so this text carries its own line feed. The
// line-handling test cuts that last character off to put a carriage return in front of it.
const std::string kStdioInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26",)"
    R"("capabilities":{},"clientInfo":{"name":"test","version":"1"}}})"
    "\n";
// A notification has no id and so gets no reply. A test that sends it together with initialize
// still reads exactly one answer.
const std::string kInitialized = R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n";

// Pastes its arguments into the JSON unescaped: `tool` must need no escaping and `arguments` must
// already be a JSON object. call(3, "fail") gives a request with id 3 and "arguments":{}.
std::string call(int id, const std::string& tool, const std::string& arguments = "{}") {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":")" + tool + R"(","arguments":)" + arguments +
         "}}\n";
}

// Any line that is not JSON makes the parse throw, so stray output on the protocol stream fails
// the test that reads it.
nlohmann::json next_message(ChildProcess& child) {
  const auto line = child.read_stdout_line(10s);
  if (!line) {
    // ADD_FAILURE rather than a fatal assertion, which googletest allows only in functions
    // returning void. The short timeout keeps a child that is still running from holding up the
    // report.
    ADD_FAILURE() << "no message; stderr: " << child.read_stderr_to_end(100ms);
    return nullptr;
  }
  return nlohmann::json::parse(*line);
}

// ChildProcess cannot be copied or moved, so it has to be returned as a temporary, which is built
// directly in the caller's variable.
ChildProcess start_stdio() { return ChildProcess({MCP_TEST_SERVER_PATH, "stdio"}); }

TEST(StdioTransportTest, ServesASessionAndEndsWithItsInput) {
  auto child = start_stdio();
  child.write_stdin(kStdioInitialize + kInitialized);
  const auto init = next_message(child);
  EXPECT_EQ(init["id"], 0);
  EXPECT_EQ(init["result"]["protocolVersion"], "2025-03-26");
  EXPECT_EQ(init["result"]["serverInfo"]["name"], "mcp-test-server");

  child.write_stdin(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})" "\n");
  const auto listed = next_message(child);
  ASSERT_EQ(listed["id"], 1);
  // This count follows the test server's tool list and changes with it.
  EXPECT_EQ(listed["result"]["tools"].size(), 9u);

  child.write_stdin(call(2, "echo", R"({"text":"hi"})"));
  const auto echoed = next_message(child);
  // The structured value is compared as parsed JSON, where spacing does not matter; the text form
  // below must match byte for byte.
  EXPECT_EQ(echoed["result"]["structuredContent"], nlohmann::json::parse(R"({"echo":{"text":"hi"}})"));
  EXPECT_EQ(echoed["result"]["content"][0]["text"], R"({"echo":{"text":"hi"}})");

  // A tool's own failure arrives as an ordinary result with isError set, not as a JSON-RPC error.
  child.write_stdin(call(3, "fail"));
  const auto failed = next_message(child);
  EXPECT_EQ(failed["result"]["isError"], true);
  EXPECT_EQ(failed["result"]["content"][0]["text"], "Validation error: fail was asked to fail");

  // Whatever else the process prints goes to standard error.
  child.write_stdin(call(4, "noisy"));
  EXPECT_EQ(next_message(child)["id"], 4);

  // End of input is what makes the server finish, so this must come before the wait. Anything left
  // on standard output afterwards would be an unexpected extra message.
  child.close_stdin();
  EXPECT_EQ(child.wait(10s), 0);
  EXPECT_EQ(child.read_stdout_to_end(1s), "");
  const auto err = child.read_stderr_to_end(1s);
  EXPECT_NE(err.find("noise from std::cout"), std::string::npos);
  EXPECT_NE(err.find("noise from printf"), std::string::npos);
}

TEST(StdioTransportTest, LineHandlingAndCallsStillRunningWhenInputEnds) {
  auto child = start_stdio();
  // Blank lines are skipped, a carriage return before the line feed is
  // accepted, and the last line needs no line feed.
  child.write_stdin("\n  \n" + kStdioInitialize.substr(0, kStdioInitialize.size() - 1) + "\r\n");
  // The slow call goes first and the ping second, so the reversed order of the replies shows that
  // calls run side by side. The 300 ms must stay well above the time a ping takes.
  child.write_stdin(call(1, "sleep", R"({"ms":300})"));
  child.write_stdin(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
  // Closed before any reply is read, so the input ends while the sleep still runs; its answer must
  // arrive all the same.
  child.close_stdin();
  EXPECT_EQ(next_message(child)["id"], 0);
  const auto second = next_message(child);
  const auto third = next_message(child);
  EXPECT_EQ(second["id"], 2);  // the ping does not wait for the slow call
  EXPECT_EQ(third["id"], 1);
  EXPECT_EQ(third["result"]["structuredContent"]["slept_ms"], 300);
  EXPECT_EQ(child.wait(10s), 0);
}

TEST(StdioTransportTest, InputThatEndsBeforeInitializeIsAnError) {
  auto child = start_stdio();
  child.write_stdin("not json\n");
  child.close_stdin();
  const auto parse_error = next_message(child);
  EXPECT_EQ(parse_error["error"]["code"], -32700);
  // No id can be read from a line that is not JSON, so the error carries a null one.
  EXPECT_EQ(parse_error["id"], nullptr);
  EXPECT_EQ(child.wait(10s), 1);
  EXPECT_NE(child.read_stderr_to_end(1s).find("the client closed the connection before initialize"),
            std::string::npos);
}

// The executor helper runs the program's own executable; its output is
// captured into the outcome and never reaches the protocol stream.
TEST(StdioTransportTest, ToolThatRunsAChildProcess) {
  auto child = start_stdio();
  child.write_stdin(kStdioInitialize);
  // The reply is not checked but has to be read, or the next read would return it instead of the
  // answer to call 1.
  next_message(child);
  child.write_stdin(call(1, "run_print", R"({"text":"from child","code":4})"));
  const auto ran = next_message(child);
  // The command's exit code 4 marks the result as an error, yet the structured outcome is still
  // delivered in full.
  EXPECT_EQ(ran["result"]["isError"], true);
  const auto value = ran["result"]["structuredContent"];
  EXPECT_EQ(value["command"], "test print");
  EXPECT_EQ(value["argv"], nlohmann::json({"print", "from child", "4"}));
  EXPECT_EQ(value["exit_code"], 4);
  EXPECT_EQ(value["stdout"], "from child");
  EXPECT_EQ(value["stderr"], "stderr of from child");
  child.close_stdin();
  EXPECT_EQ(child.wait(10s), 0);
  EXPECT_EQ(child.read_stdout_to_end(1s), "");
}

// A line too long to keep is refused with a parse error and skipped; the
// session goes on with the next line.
TEST(ServeMcpStreamTest, RefusesOverlongLinesAndGoesOn) {
  int input[2], output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  // Writing needs its own thread: a pipe holds far less than this text, so the write blocks until
  // serve_mcp_stream, on the main thread, reads from the other end.
  std::thread client([&] {
    const std::string huge(33 * 1024 * 1024, 'x');
    std::string text = kStdioInitialize + huge + "\n" + R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\n";
    for (std::size_t at = 0; at < text.size();) {
      // A write to a pipe may take only part of the text, so `at` moves on by what was accepted.
      const ssize_t n = ::write(input[1], text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(input[1]);
  });
  std::string answers;
  std::thread collector([&] {
    char chunk[4096];
    for (ssize_t n; (n = ::read(output[0], chunk, sizeof chunk)) > 0;) answers.append(chunk, n);
  });
  const auto handler = new_mcp_server_handler("n", "1", {}, std::make_shared<testing::FakeExecutor>());
  const auto served = serve_mcp_stream(handler, input[0], output[1]);
  ::close(output[1]);
  client.join();
  // The collector reads until end of file, which comes only once output[1] is closed; joining
  // before that would wait forever.
  collector.join();
  ::close(input[0]);
  ::close(output[0]);
  EXPECT_TRUE(served);
  std::istringstream lines(answers);
  std::vector<nlohmann::json> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(nlohmann::json::parse(line));
  // Fatal, because the checks below index three replies: initialize, the refused line and the
  // ping, in the order sent.
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0]["id"], 0);
  EXPECT_EQ(replies[1]["error"]["code"], -32700);
  EXPECT_EQ(replies[1]["error"]["message"], "Parse error: message too long");
  EXPECT_EQ(replies[2]["id"], 1);
}

}  // namespace
}  // namespace zib::mcp
