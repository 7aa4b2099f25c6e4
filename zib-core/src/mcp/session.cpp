/*
 * Turns received texts into answers passed to the sink. receive parses a text and hands it to
 * receive_one or receive_batch; messages without a tool call are answered on the calling thread,
 * while tool calls become jobs on the runner. Both ways end in answer, which classifies the
 * message, and answer_request, which enforces that initialize comes before anything but ping. The
 * atomic initialized flag is the one piece of state that changes, and receiving threads and
 * workers share it.
 */
#include "mcp/session.hpp"

#include <utility>
#include <variant>

#include "mcp/jsonrpc.hpp"
#include "platform/json/json_io.hpp"

namespace zib::mcp {
namespace {

// A quick look that decides the thread, not validity: a call with a wrong version still goes to
// the runner and gets its fault from answer there. Without an id it is a notification, so it is
// not queued and no tool runs.
bool is_tool_call(const nlohmann::json& message) {
  if (!message.is_object()) return false;
  const auto method = message.find("method");
  return method != message.end() && *method == "tools/call" && message.contains("id");
}

bool batch_has_tool_call(const nlohmann::json& batch) {
  for (const auto& message : batch) {
    if (is_tool_call(message)) return true;
  }
  return false;
}

McpRpcError busy_error() {
  return McpRpcError{kServerBusy,
                     "Server busy: too many tool calls of this session are waiting; retry later",
                     std::nullopt};
}

// The answer to a batch that could not be queued: the busy error for each
// request in it.
nlohmann::json busy_replies(const nlohmann::json& batch) {
  nlohmann::json replies = nlohmann::json::array();
  for (const auto& message : batch) {
    // Notifications and client responses are skipped because they get no answer. Other requests,
    // such as a ping, are refused too, since the whole batch was one job.
    if (message.is_object() && message.contains("id") && message.contains("method")) {
      replies.push_back(jsonrpc_error(message["id"], busy_error()));
    }
  }
  return replies;
}

McpRpcError invalid_initialize(std::string detail) {
  return McpRpcError{kInvalidParams, "Invalid params: " + std::move(detail), std::nullopt};
}

// The parts of initialize's params that a session relies on.
platform::Expected<void, McpRpcError> check_initialize_params(const nlohmann::json& params) {
  // Also catches absent params, which arrive as null.
  if (!params.is_object()) return platform::Unexpected(invalid_initialize("initialize needs params"));
  const auto version = params.find("protocolVersion");
  if (version == params.end() || !version->is_string()) {
    return platform::Unexpected(invalid_initialize("\"protocolVersion\" must be a string"));
  }
  const auto client = params.find("clientInfo");
  if (client == params.end() || !client->is_object()) {
    return platform::Unexpected(invalid_initialize("\"clientInfo\" must be an object"));
  }
  return {};
}

}  // namespace

McpSession::McpSession(McpServerHandler handler, ToolCallRunner& runner, Sink sink)
    : handler_(std::move(handler)), runner_(runner), sink_(std::move(sink)) {}

std::shared_ptr<McpSession> McpSession::create(McpServerHandler handler, ToolCallRunner& runner,
                                               Sink sink) {
  // The constructor is private, so std::make_shared could not reach it. The session must be owned
  // by a shared_ptr because the jobs call shared_from_this.
  return std::shared_ptr<McpSession>(
      new McpSession(std::move(handler), runner, std::move(sink)));
}


void McpSession::receive(std::string_view text) {
  auto parsed = platform::parse_json_strict(text);
  if (!parsed) {
    send(jsonrpc_error(nullptr, McpRpcError{kParseError, "Parse error: " + parsed.error().message,
                                            std::nullopt}));
    return;
  }
  if (parsed->is_array()) {
    receive_batch(std::move(*parsed));
  } else {
    receive_one(std::move(*parsed));
  }
}

void McpSession::receive_one(nlohmann::json message) {
  if (is_tool_call(message)) {
    // Copied before the message moves into the job, because a refusal still needs the id
    // afterwards.
    const auto id = message["id"];
    // The job holds self, so the session and its sink stay alive until the job is done, even if
    // the transport drops its own pointer.
    const bool queued = runner_.submit(this, [self = shared_from_this(), message = std::move(message)] {
      if (auto reply = self->answer(message)) self->send(*reply);
    });
    if (!queued) send(jsonrpc_error(id, busy_error()));
    return;
  }
  if (auto reply = answer(message)) send(*reply);
}

void McpSession::receive_batch(nlohmann::json batch) {
  // Without this case an empty batch would yield no replies and the client would hear nothing.
  if (batch.empty()) {
    send(jsonrpc_error(nullptr, McpRpcError{kInvalidRequest, "Invalid Request: empty batch",
                                            std::nullopt}));
    return;
  }
  // One tool call sends the whole batch to the runner, so its replies still leave as a single
  // array in message order.
  const bool runs_tools = batch_has_tool_call(batch);
  // Built ahead of time because the batch is moved into the job below and can no longer be read if
  // the runner refuses it.
  const auto refused = runs_tools ? busy_replies(batch) : nlohmann::json();
  auto answer_all = [self = shared_from_this(), batch = std::move(batch)] {
    nlohmann::json replies = nlohmann::json::array();
    for (const auto& message : batch) {
      if (auto reply = self->answer(message)) replies.push_back(std::move(*reply));
    }
    // A batch of notifications alone gets no text at all, not an empty array.
    if (!replies.empty()) self->send(replies);
  };
  if (runs_tools) {
    if (!runner_.submit(this, std::move(answer_all)) && !refused.empty()) send(refused);
  } else {
    answer_all();
  }
}

std::optional<nlohmann::json> McpSession::answer(const nlohmann::json& message) {
  const auto kind = classify_jsonrpc_message(message);
  if (const auto* request = std::get_if<JsonRpcRequest>(&kind)) {
    return answer_request(request->id, request->method, request->params);
  }
  if (const auto* fault = std::get_if<JsonRpcInvalid>(&kind)) {
    return jsonrpc_error(fault->id, McpRpcError{kInvalidRequest, fault->message, std::nullopt});
  }
  // Notifications (initialized, cancelled, ...) and client responses need
  // no answer and change nothing here.
  return std::nullopt;
}

std::optional<nlohmann::json> McpSession::answer_request(const nlohmann::json& id,
                                                         const std::string& method,
                                                         const nlohmann::json& params) {
  if (method == "initialize") {
    if (auto valid = check_initialize_params(params); !valid) {
      return jsonrpc_error(id, valid.error());
    }
    // Set before the next message of a batch is looked at, so [initialize, tools/list] works in
    // one batch. A repeated initialize is accepted and leaves the flag true.
    initialized_.store(true);
  } else if (method != "ping" && !initialized()) {
    return jsonrpc_error(id, McpRpcError{kInvalidRequest,
                                         "Invalid Request: the session is not initialized; send "
                                         "initialize first",
                                         std::nullopt});
  }
  auto result = handle_mcp_request(handler_, method, params);
  if (!result) return jsonrpc_error(id, result.error());
  return jsonrpc_result(id, std::move(*result));
}

void McpSession::send(const nlohmann::json& message) { sink_(platform::dump_json(message)); }

}  // namespace zib::mcp
