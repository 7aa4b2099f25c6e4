/*
 * Keeps the open SSE sessions and the events waiting for each stream. A session's McpSession
 * writes its answers through a sink into the SseEventQueue, and the stream's reader takes them out
 * with next. The registry's lock guards the map and its closed flag, and each queue has its own
 * lock for its contents. Closing a queue is how a session ends: push then drops events, and find
 * forgets the session.
 */
#include "mcp/sse_sessions.hpp"

#include <utility>

#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"

namespace zib::mcp {

SseEventQueue::SseEventQueue(SseQueueLimits limits) : limits_(limits) {}

void SseEventQueue::push(std::string event) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // bytes_ never exceeds max_bytes, so the subtraction cannot wrap. With a limit of 16 and 10
    // bytes held, an event of 6 fits and one of 7 closes the queue.
    if (events_.size() >= limits_.max_events || event.size() > limits_.max_bytes - bytes_) {
      closed_ = true;
      events_.clear();
      bytes_ = 0;
    } else {
      bytes_ += event.size();
      events_.push_back(std::move(event));
    }
  }
  changed_.notify_all();
}

SseEventQueue::Wait SseEventQueue::next(std::chrono::milliseconds patience, std::string& event) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, patience, [this] { return closed_ || !events_.empty(); });
  // Tested before closed_, so events queued before close() are still delivered; Closed is reported
  // once none are left.
  if (!events_.empty()) {
    event = std::move(events_.front());
    events_.pop_front();
    // The size is read from event because the text has already moved there.
    bytes_ -= event.size();
    return Wait::Event;
  }
  return closed_ ? Wait::Closed : Wait::Idle;
}

bool SseEventQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void SseEventQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

SseSessionRegistry::SseSessionRegistry(McpServerHandler handler, ToolCallRunner& runner,
                                       std::size_t max_sessions, SseQueueLimits queue_limits)
    : handler_(std::move(handler)),
      runner_(runner),
      max_sessions_(max_sessions),
      queue_limits_(queue_limits) {}

std::optional<std::shared_ptr<SseSession>> SseSessionRegistry::open() {
  auto events = std::make_shared<SseEventQueue>(queue_limits_);
  auto session = std::make_shared<SseSession>();
  session->events = events;
  // The sink holds the queue and not the SseSession, which avoids an ownership cycle and lets late
  // tool calls push to a queue that still exists.
  session->protocol = McpSession::create(handler_, runner_, [events](std::string message) {
    events->push(sse_event("message", message));
  });
  std::lock_guard lock(mutex_);
  if (closed_ || sessions_.size() >= max_sessions_) return std::nullopt;
  // Drawn and inserted under one lock, so two sessions cannot take the same id. 16 random bytes
  // give 32 hex digits.
  do {
    session->id = platform::hex_encode(platform::random_bytes(16));
  } while (sessions_.contains(session->id));
  sessions_.emplace(session->id, session);
  return session;
}

std::shared_ptr<SseSession> SseSessionRegistry::find(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(id);
  if (found == sessions_.end()) return nullptr;
  // A stream that fell too far behind is over, even before its connection
  // has noticed.
  if (found->second->events->closed()) {
    // Erasing also frees a place under max_sessions_.
    sessions_.erase(found);
    return nullptr;
  }
  return found->second;
}

void SseSessionRegistry::remove(const std::string& id) {
  std::shared_ptr<SseSession> session;
  {
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    // Moved out so that the queue is closed, and the session perhaps destroyed, after the
    // registry's lock is released.
    session = std::move(found->second);
    sessions_.erase(found);
  }
  session->events->close();
}

void SseSessionRegistry::close_all() {
  std::map<std::string, std::shared_ptr<SseSession>> sessions;
  {
    std::lock_guard lock(mutex_);
    // Set under the same lock as the swap, so a concurrent open() either lands in the swapped map
    // and is closed or is refused.
    closed_ = true;
    sessions.swap(sessions_);
  }
  for (auto& [id, session] : sessions) session->events->close();
}

std::string sse_event(std::string_view name, std::string_view data) {
  std::string event;
  // The fixed parts take 7 + 7 + 2 = 16 characters, so the appends need no further allocation.
  event.reserve(name.size() + data.size() + 16);
  event.append("event: ").append(name).append("\ndata: ").append(data).append("\n\n");
  return event;
}

}  // namespace zib::mcp
