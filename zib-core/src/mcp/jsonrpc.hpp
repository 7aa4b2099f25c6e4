#pragma once

// JSON-RPC 2.0 messages as the MCP transports carry them: sorting what a
// client sent into requests, notifications and faults, and writing answers.

#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "mcp/server.hpp"

namespace zib::mcp {

struct JsonRpcRequest {
  nlohmann::json id;  // a string or an integer
  std::string method;
  nlohmann::json params;  // null when absent
};

struct JsonRpcNotification {
  std::string method;
  nlohmann::json params;
};

// A message that is no valid request; answered with -32600 and `id` (null
// when the message carried no usable id).
struct JsonRpcInvalid {
  nlohmann::json id;
  std::string message;
};

// A response from the client. This server sends no requests, so responses
// are dropped.
struct JsonRpcClientResponse {};

using JsonRpcMessage =
    std::variant<JsonRpcRequest, JsonRpcNotification, JsonRpcInvalid, JsonRpcClientResponse>;

JsonRpcMessage classify_jsonrpc_message(const nlohmann::json& message);

nlohmann::json jsonrpc_result(const nlohmann::json& id, nlohmann::json result);
nlohmann::json jsonrpc_error(const nlohmann::json& id, const McpRpcError& error);

}  // namespace zib::mcp
