#pragma once

// One MCP session: takes the texts a client sends, answers them through a
// sink, and runs tool calls on the shared worker threads. The transports
// (standard input and output, or an event stream) only move texts.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/call_runner.hpp"
#include "mcp/server.hpp"

namespace zib::mcp {

class McpSession : public std::enable_shared_from_this<McpSession> {
 public:
  // Receives each answer as one compact JSON text, without a line feed. It
  // is called from the receiving thread and from workers, possibly at the
  // same time, and may still be called after the transport has let go of
  // the session, while tool calls finish.
  using Sink = std::function<void(std::string)>;

  // The runner must outlive the session's jobs (drain it before it goes).
  static std::shared_ptr<McpSession> create(McpServerHandler handler, ToolCallRunner& runner,
                                            Sink sink);
  McpSession(const McpSession&) = delete;
  McpSession& operator=(const McpSession&) = delete;

  // One message text: a JSON-RPC message or a batch of them. Text that is
  // no JSON is answered with a parse error. Safe to call concurrently.
  // Tool calls run on the runner; one the runner refuses (too many of this
  // session waiting) is answered at once with the busy error (-32000).
  void receive(std::string_view text);

  // Whether a client has sent initialize.
  bool initialized() const { return initialized_.load(); }

 private:
  McpSession(McpServerHandler handler, ToolCallRunner& runner, Sink sink);

  // The answer to one request, or nullopt for a message that gets none.
  std::optional<nlohmann::json> answer(const nlohmann::json& message);
  std::optional<nlohmann::json> answer_request(const nlohmann::json& id, const std::string& method,
                                               const nlohmann::json& params);
  void receive_one(nlohmann::json message);
  void receive_batch(nlohmann::json batch);
  void send(const nlohmann::json& message);

  const McpServerHandler handler_;
  ToolCallRunner& runner_;
  const Sink sink_;
  std::atomic<bool> initialized_{false};
};

}  // namespace zib::mcp
