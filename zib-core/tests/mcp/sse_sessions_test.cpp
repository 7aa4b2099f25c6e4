// The event queues of SSE sessions: a reader that falls too far behind
// loses its stream instead of making the server keep every event.

#include "mcp/sse_sessions.hpp"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace zib::mcp {
namespace {

using namespace std::chrono_literals;
using Wait = SseEventQueue::Wait;

TEST(SseEventQueueTest, PassingALimitClosesTheQueueAndDropsItsEvents) {
  const struct {
    const char* label;
    SseQueueLimits limits;
    std::vector<std::size_t> sizes;  // pushed in order; the last one overflows
  } cases[] = {
      {"too many events", {3, 1000}, {10, 10, 10, 10}},
      {"too many bytes", {100, 100}, {60, 30, 11}},
      {"one event beyond the bytes", {100, 100}, {101}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SseEventQueue queue(c.limits);
    for (std::size_t i = 0; i + 1 < c.sizes.size(); ++i) queue.push(std::string(c.sizes[i], 'e'));
    EXPECT_FALSE(queue.closed());
    queue.push(std::string(c.sizes.back(), 'e'));
    EXPECT_TRUE(queue.closed());
    std::string event;
    EXPECT_EQ(queue.next(0ms, event), Wait::Closed);
    queue.push("late");
    EXPECT_EQ(queue.next(0ms, event), Wait::Closed);
  }
}

TEST(SseEventQueueTest, EventsTakenMakeRoomAgain) {
  SseEventQueue queue(SseQueueLimits{2, 100});
  std::string event;
  for (int round = 0; round < 5; ++round) {
    queue.push(std::string(50, 'a'));
    queue.push(std::string(50, 'b'));
    ASSERT_EQ(queue.next(0ms, event), Wait::Event);
    EXPECT_EQ(event, std::string(50, 'a'));
    ASSERT_EQ(queue.next(0ms, event), Wait::Event);
    EXPECT_EQ(event, std::string(50, 'b'));
  }
  EXPECT_EQ(queue.next(0ms, event), Wait::Idle);
  EXPECT_FALSE(queue.closed());
}

TEST(SseSessionRegistryTest, ASessionWhoseQueueOverflowedIsNoLongerFound) {
  ToolCallRunner runner(1);
  SseSessionRegistry registry(McpServerHandler{}, runner, 4, SseQueueLimits{2, 1000});
  auto opened = registry.open();
  ASSERT_TRUE(opened);
  const auto session = *opened;
  EXPECT_EQ(registry.find(session->id), session);
  for (int i = 0; i < 3; ++i) session->events->push("event");
  EXPECT_EQ(registry.find(session->id), nullptr);
  // Its place is free again.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(registry.open()) << i;
}

}  // namespace
}  // namespace zib::mcp
