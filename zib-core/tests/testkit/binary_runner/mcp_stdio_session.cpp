/*
 * Builds a whole MCP session as newline-separated JSON-RPC text, hands it to a `serve --mcp` child
 * as standard input through run_cli, and reads the answers from the captured output once the child
 * has ended. Requests and answers are paired by id alone, so the order in which answers are
 * printed does not matter.
 */
#include "testkit/binary_runner/mcp_stdio_session.hpp"

#include <sstream>
#include <utility>

namespace zib::testkit {
namespace {

using nlohmann::json;

// Id 1 belongs to `initialize`, so call i is sent with id 2 + i and its answer goes back to index
// id - 2.
constexpr int kFirstCallId = 2;

}  // namespace

std::string mcp_stdio_session_input(const std::vector<McpToolCall>& calls) {
  std::string input =
      json{{"jsonrpc", "2.0"},
           {"id", 1},
           {"method", "initialize"},
           {"params",
            {{"protocolVersion", "2025-03-26"},
             {"capabilities", json::object()},
             {"clientInfo", {{"name", "testkit"}, {"version", "1"}}}}}}
          .dump() +
      "\n" + json{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}.dump() + "\n";
  for (std::size_t i = 0; i < calls.size(); ++i) {
    input += json{{"jsonrpc", "2.0"},
                  {"id", kFirstCallId + static_cast<int>(i)},
                  {"method", "tools/call"},
                  {"params", {{"name", calls[i].name}, {"arguments", calls[i].arguments}}}}
                 .dump() +
             "\n";
  }
  return input;
}

McpStdioSession run_mcp_stdio_session(Executable which, const std::vector<McpToolCall>& calls,
                                      CliRunOptions options, std::vector<std::string> server_args) {
  options.stdin_data = mcp_stdio_session_input(calls);
  server_args.insert(server_args.end(), {"serve", "--mcp"});
  McpStdioSession session;
  session.server = run_cli(which, std::move(server_args), std::move(options));
  // Starts every slot as null, which is what remains for a call that gets no answer or an error.
  session.results.assign(calls.size(), json());
  std::istringstream lines(session.server.stdout_data);
  for (std::string line; std::getline(lines, line);) {
    // With exceptions turned off, a line that is not JSON gives a discarded value, which fails
    // is_object() and is skipped.
    const json answer = json::parse(line, nullptr, false);
    if (!answer.is_object() || !answer.contains("id") || !answer["id"].is_number_integer()) continue;
    const int index = answer["id"].get<int>() - kFirstCallId;
    // Drops answers to other requests: the one to `initialize` gives 1 - 2 = -1. With three calls,
    // ids 2 to 4 fill indexes 0 to 2 and id 5 is ignored.
    if (index < 0 || index >= static_cast<int>(calls.size())) continue;
    if (answer.contains("result")) session.results[index] = answer["result"];
  }
  return session;
}

std::vector<json> list_mcp_tools(Executable which, CliRunOptions options,
                                 std::vector<std::string> server_args) {
  std::string input = mcp_stdio_session_input({});
  // The handshake was built without calls, so the first call id is free for this request.
  input += json{{"jsonrpc", "2.0"}, {"id", kFirstCallId}, {"method", "tools/list"}}.dump() + "\n";
  options.stdin_data = std::move(input);
  server_args.insert(server_args.end(), {"serve", "--mcp"});
  const CliRun server = run_cli(which, std::move(server_args), std::move(options));
  std::istringstream lines(server.stdout_data);
  for (std::string line; std::getline(lines, line);) {
    const json answer = json::parse(line, nullptr, false);
    if (!answer.is_object() || answer.value("id", 0) != kFirstCallId) continue;
    // An error answer or a result without `tools` becomes an empty array, so the caller gets an
    // empty list.
    const json tools = answer.contains("result") ? answer["result"].value("tools", json::array()) : json::array();
    return std::vector<json>(tools.begin(), tools.end());
  }
  return {};
}

}  // namespace zib::testkit
