/*
 * Answers MCP requests by method name. handle_mcp_request sends tools/call through
 * answer_tools_call, which checks the shape of the params, to call_mcp_tool, which looks up the
 * name and runs the executor; the other methods get fixed or list answers. Failures take two
 * routes: a request that cannot be served returns an McpRpcError, while a tool that fails returns
 * an ordinary result with isError true. The handler is built once by new_mcp_server_handler and is
 * only read afterwards.
 */
#include "mcp/server.hpp"

#include <exception>
#include <utility>

#include "platform/json/json_io.hpp"

namespace zib::mcp {
namespace {

constexpr const char* kInstructions =
    "ZIB unified CLI exposed as MCP tools. All destructive tools require explicit `--force` "
    "(and `--confirm` for critical risk). Use `zib:capabilities` discovery and `--describe` for "
    "self-documentation.";

McpRpcError rpc_error(int code, std::string message) {
  return McpRpcError{code, std::move(message), std::nullopt};
}

nlohmann::json text_content(std::string text) {
  // The outer array call keeps this a list with one text block, the shape both outcome_result and
  // failure_result need for "content".
  return nlohmann::json::array({{{"type", "text"}, {"text", std::move(text)}}});
}

// The protocol defines structured content as an object, and clients reject
// a result that carries anything else there; other values travel as text only.
nlohmann::json outcome_result(const McpToolOutcome& outcome) {
  nlohmann::json result = {
      {"content", text_content(platform::dump_json(outcome.value))},
      {"isError", outcome.is_error},
  };
  if (outcome.value.is_object()) result["structuredContent"] = outcome.value;
  return result;
}

nlohmann::json failure_result(std::string message) {
  return {{"content", text_content(std::move(message))}, {"isError", true}};
}

McpToolCallResult run_executor(McpToolExecutor& executor, std::string name,
                               nlohmann::json arguments) {
  // Turns anything thrown into the same error form as a reported failure, so call_mcp_tool has one
  // path for both and nothing from the executor unwinds into the thread that runs the call.
  try {
    return executor.call(std::move(name), std::move(arguments));
  } catch (const std::exception& error) {
    return platform::Unexpected(std::string("tool call failed: ") + error.what());
  } catch (...) {
    return platform::Unexpected(std::string("tool call failed"));
  }
}

// Methods that carry no parameters of interest still need readable ones.
platform::Expected<void, McpRpcError> require_object_params(const nlohmann::json& params) {
  // Null stands for absent params, since classify_jsonrpc_message stores null for a missing
  // member. Arrays and scalars are refused.
  if (params.is_null() || params.is_object()) return {};
  return platform::Unexpected(rpc_error(kInvalidParams, "Invalid params: params must be an object"));
}

McpRpcResult answer_tools_call(const McpServerHandler& handler, const nlohmann::json& params) {
  if (!params.is_object()) {
    return platform::Unexpected(rpc_error(kInvalidParams, "Invalid params: tools/call needs params"));
  }
  const auto name = params.find("name");
  if (name == params.end() || !name->is_string()) {
    return platform::Unexpected(
        rpc_error(kInvalidParams, "Invalid params: tools/call needs a string \"name\""));
  }
  std::optional<nlohmann::json> arguments;
  // An explicit null is treated like a missing member and leaves arguments as nullopt, which
  // call_mcp_tool turns into an empty object.
  if (const auto found = params.find("arguments"); found != params.end() && !found->is_null()) {
    if (!found->is_object()) {
      return platform::Unexpected(
          rpc_error(kInvalidParams, "Invalid params: tools/call \"arguments\" must be an object"));
    }
    arguments = *found;
  }
  return call_mcp_tool(handler, name->get<std::string>(), std::move(arguments));
}

// These names are picked out ahead of the general params check, so they are answered with "method
// not found" whatever their params look like.
bool is_unsupported_method(const std::string& method) {
  return method == "prompts/get" || method == "resources/read" ||
         method == "resources/subscribe" || method == "resources/unsubscribe" ||
         method == "logging/setLevel";
}

}  // namespace

McpServerHandler new_mcp_server_handler(std::string name, std::string version,
                                        std::vector<OfferedMcpTool> specs,
                                        std::shared_ptr<McpToolExecutor> executor) {
  // Filled through a mutable pointer and then converted to a pointer to const in the handler, so
  // the list cannot change through any handler copy that shares it.
  auto tools = std::make_shared<std::vector<McpTool>>();
  tools->reserve(specs.size());
  for (auto& spec : specs) tools->push_back(annotate_mcp_tool(std::move(spec)));
  return McpServerHandler{std::move(name), std::move(version), std::move(tools),
                          std::move(executor)};
}

nlohmann::json mcp_server_info(const McpServerHandler& handler) {
  return {
      {"protocolVersion", kMcpProtocolVersion},
      {"capabilities", {{"tools", nlohmann::json::object()}}},
      {"serverInfo", {{"name", handler.name}, {"version", handler.version}}},
      {"instructions", kInstructions},
  };
}

nlohmann::json list_mcp_tools(const McpServerHandler& handler) {
  nlohmann::json tools = nlohmann::json::array();
  // A handler without a tool list gives an empty "tools" array rather than an error.
  if (handler.tools) {
    for (const auto& tool : *handler.tools) tools.push_back(mcp_tool_json(tool));
  }
  return {{"tools", std::move(tools)}};
}

McpRpcResult call_mcp_tool(const McpServerHandler& handler, const std::string& name,
                           std::optional<nlohmann::json> arguments) {
  // Serves as proof that the name is offered; the executor receives the name, not this entry. If
  // two tools share a name, the search stops at the first.
  const McpTool* match = nullptr;
  if (handler.tools) {
    for (const auto& tool : *handler.tools) {
      if (tool.name == name) {
        match = &tool;
        break;
      }
    }
  }
  // A handler without an executor can run nothing, so it gives the same error as an unknown name.
  // The check also guards the dereference below.
  if (match == nullptr || !handler.executor) {
    return platform::Unexpected(rpc_error(kInvalidParams, "unknown tool '" + name + "'"));
  }
  auto answer = run_executor(*handler.executor, name,
                             arguments ? std::move(*arguments) : nlohmann::json::object());
  // A failed call is a successful RPC result here, so the client receives the failure text as tool
  // content instead of a JSON-RPC error.
  if (!answer) return failure_result(std::move(answer).error());
  return outcome_result(*answer);
}

McpRpcResult handle_mcp_request(const McpServerHandler& handler, const std::string& method,
                                const nlohmann::json& params) {
  // Comes before the general params check because tools/call is stricter: null params pass
  // require_object_params but are refused by answer_tools_call.
  if (method == "tools/call") return answer_tools_call(handler, params);
  if (is_unsupported_method(method)) return platform::Unexpected(rpc_error(kMethodNotFound, method));
  // Runs before the method name is compared further, so an unknown method with array params is
  // reported as invalid params, not as method not found.
  if (auto readable = require_object_params(params); !readable) {
    return platform::Unexpected(std::move(readable).error());
  }
  if (method == "initialize") return mcp_server_info(handler);
  if (method == "ping") return nlohmann::json::object();
  if (method == "tools/list") return list_mcp_tools(handler);
  if (method == "completion/complete") {
    return nlohmann::json{{"completion", {{"values", nlohmann::json::array()}}}};
  }
  // The empty lists let a client that asks for prompts or resources go on, although
  // mcp_server_info announces tools alone.
  if (method == "prompts/list") return nlohmann::json{{"prompts", nlohmann::json::array()}};
  if (method == "resources/list") return nlohmann::json{{"resources", nlohmann::json::array()}};
  if (method == "resources/templates/list") {
    return nlohmann::json{{"resourceTemplates", nlohmann::json::array()}};
  }
  return platform::Unexpected(rpc_error(kMethodNotFound, method));
}

}  // namespace zib::mcp
