#pragma once

// The MCP sessions of one SSE listener: each has an id that the client
// posts its messages to and a queue of events waiting for its stream.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mcp/call_runner.hpp"
#include "mcp/server.hpp"
#include "mcp/session.hpp"

namespace zib::mcp {

// How far a stream may fall behind its events.
struct SseQueueLimits {
  std::size_t max_events = 1024;
  std::size_t max_bytes = 16 * 1024 * 1024;
};

// Events for one stream, already in event-stream form.
class SseEventQueue {
 public:
  enum class Wait { Event, Idle, Closed };

  explicit SseEventQueue(SseQueueLimits limits = {});

  // Dropped when the queue is closed. An event that would take the queue
  // past a limit closes it instead: its reader fell too far behind, and the
  // events still waiting are dropped with it.
  void push(std::string event);
  // Waits up to `patience` for an event; Closed once closed and emptied.
  Wait next(std::chrono::milliseconds patience, std::string& event);
  void close();
  bool closed() const;

 private:
  const SseQueueLimits limits_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> events_;
  std::size_t bytes_ = 0;
  bool closed_ = false;
};

struct SseSession {
  std::string id;
  std::shared_ptr<SseEventQueue> events;
  std::shared_ptr<McpSession> protocol;
};

class SseSessionRegistry {
 public:
  SseSessionRegistry(McpServerHandler handler, ToolCallRunner& runner, std::size_t max_sessions,
                     SseQueueLimits queue_limits = {});

  // A new session; nullopt when the registry is full or closed.
  std::optional<std::shared_ptr<SseSession>> open();
  // Null for an unknown session and for one whose stream was closed.
  std::shared_ptr<SseSession> find(const std::string& id);
  // Closes the session's stream; tool calls still running finish unheard.
  void remove(const std::string& id);
  // Closes every stream and refuses new sessions.
  void close_all();

 private:
  const McpServerHandler handler_;
  ToolCallRunner& runner_;
  const std::size_t max_sessions_;
  const SseQueueLimits queue_limits_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<SseSession>> sessions_;
  bool closed_ = false;
};

// "event: <name>\ndata: <data>\n\n"; `data` holds no line feed.
std::string sse_event(std::string_view name, std::string_view data);

}  // namespace zib::mcp
