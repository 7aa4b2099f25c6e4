/*
 * Sorts one parsed JSON value into a request, a notification, a client response or a fault, and
 * builds the two kinds of answer. The checks go from the outside in (object, version, method, id),
 * and the first one that fails decides the fault text.
 */
#include "mcp/jsonrpc.hpp"

#include <utility>

namespace zib::mcp {
namespace {

bool is_usable_id(const nlohmann::json& id) {
  return id.is_string() || id.is_number_integer();
}

JsonRpcInvalid invalid(nlohmann::json id, std::string detail) {
  return JsonRpcInvalid{std::move(id), "Invalid Request: " + std::move(detail)};
}

}  // namespace

JsonRpcMessage classify_jsonrpc_message(const nlohmann::json& message) {
  if (!message.is_object()) return invalid(nullptr, "a message must be a JSON object");
  const auto id = message.find("id");
  const bool has_id = id != message.end();
  // Worked out before the other checks so that their faults can echo it: id 7 comes back as 7,
  // while 1.5, true or an object becomes null.
  const nlohmann::json answer_id = has_id && is_usable_id(*id) ? *id : nlohmann::json(nullptr);
  const auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0") {
    return invalid(answer_id, "\"jsonrpc\" must be \"2.0\"");
  }
  const auto method = message.find("method");
  if (method == message.end()) {
    if (message.contains("result") || message.contains("error")) return JsonRpcClientResponse{};
    return invalid(answer_id, "\"method\" is missing");
  }
  if (!method->is_string()) return invalid(answer_id, "\"method\" must be a string");
  const auto params = message.find("params");
  nlohmann::json params_value = params == message.end() ? nlohmann::json(nullptr) : *params;
  // Absence of the key makes a notification. An explicit "id": null counts as present, so it falls
  // through to the next check and is a fault.
  if (!has_id) return JsonRpcNotification{method->get<std::string>(), std::move(params_value)};
  if (!is_usable_id(*id)) return invalid(nullptr, "\"id\" must be a string or an integer");
  return JsonRpcRequest{*id, method->get<std::string>(), std::move(params_value)};
}

nlohmann::json jsonrpc_result(const nlohmann::json& id, nlohmann::json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json jsonrpc_error(const nlohmann::json& id, const McpRpcError& error) {
  nlohmann::json body = {{"code", error.code}, {"message", error.message}};
  if (error.data) body["data"] = *error.data;
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(body)}};
}

}  // namespace zib::mcp
