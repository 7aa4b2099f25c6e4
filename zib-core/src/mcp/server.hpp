#pragma once

// The MCP server of one command set: announces itself, lists the set's tools
// and hands each tool call to the set's executor. It holds no mutable state,
// so one handler (or copies of it) can serve many sessions at once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/executor.hpp"
#include "mcp/tool.hpp"
#include "platform/base/expected.hpp"

namespace zib::mcp {

inline constexpr const char* kMcpProtocolVersion = "2025-03-26";

// JSON-RPC error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
// A tool call refused because its session already has too many waiting.
inline constexpr int kServerBusy = -32000;

struct McpRpcError {
  int code = kInternalError;
  std::string message;
  std::optional<nlohmann::json> data;
};

using McpRpcResult = platform::Expected<nlohmann::json, McpRpcError>;

// A copy shares the tool list and the executor.
struct McpServerHandler {
  std::string name;
  std::string version;
  std::shared_ptr<const std::vector<McpTool>> tools;
  std::shared_ptr<McpToolExecutor> executor;
};

// Builds the handler; every OfferedMcpTool goes through annotate_mcp_tool, in
// order.
McpServerHandler new_mcp_server_handler(std::string name, std::string version,
                                        std::vector<OfferedMcpTool> specs,
                                        std::shared_ptr<McpToolExecutor> executor);

// The answer to initialize.
nlohmann::json mcp_server_info(const McpServerHandler& handler);

// The answer to tools/list: every tool, in order, in one page.
nlohmann::json list_mcp_tools(const McpServerHandler& handler);

// The answer to tools/call. Only a name that matches no tool (byte for byte)
// is a JSON-RPC error; a failed call is a tool result with isError true.
// `arguments` nullopt stands for a request without arguments.
McpRpcResult call_mcp_tool(const McpServerHandler& handler, const std::string& name,
                           std::optional<nlohmann::json> arguments);

// The answer to one request of a client; `params` is null when the request
// has none. tools/call blocks until the executor answers.
McpRpcResult handle_mcp_request(const McpServerHandler& handler, const std::string& method,
                                const nlohmann::json& params);

}  // namespace zib::mcp
