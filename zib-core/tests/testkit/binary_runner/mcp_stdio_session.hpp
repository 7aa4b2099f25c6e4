#pragma once

// One MCP session with a built executable over standard input and output:
// `serve --mcp` is started, handed the handshake and the tool calls, and
// its answers are matched to the calls.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::testkit {

struct McpToolCall {
  std::string name;
  nlohmann::json arguments = nlohmann::json::object();
};

struct McpStdioSession {
  // The server's own run: exit code and both outputs.
  CliRun server;
  // The `result` of each call's answer, in call order; null when the
  // server gave none (or answered with a JSON-RPC error).
  std::vector<nlohmann::json> results;
};

// The session's input: `initialize`, `notifications/initialized`, then one
// `tools/call` per call with the ids 2, 3, ….
std::string mcp_stdio_session_input(const std::vector<McpToolCall>& calls);

// Runs `serve --mcp` with `server_args` before it, sends the calls (which
// may run side by side) and closes the input; the server ends once it has
// answered them all.
McpStdioSession run_mcp_stdio_session(Executable which, const std::vector<McpToolCall>& calls,
                                      CliRunOptions options = {},
                                      std::vector<std::string> server_args = {});

// The tools that `serve --mcp` lists (the `tools` of its tools/list answer);
// empty when it gave none.
std::vector<nlohmann::json> list_mcp_tools(Executable which, CliRunOptions options = {},
                                           std::vector<std::string> server_args = {});

}  // namespace zib::testkit
