#pragma once

// Worker threads for tool calls, so that a slow call never holds up the
// messages and calls that come after it. Shared by every session of a
// server. At most `max_parallel` jobs run at once; later ones wait their turn.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zib::mcp {

class ToolCallRunner {
 public:
  explicit ToolCallRunner(std::size_t max_parallel);
  ToolCallRunner(const ToolCallRunner&) = delete;
  ToolCallRunner& operator=(const ToolCallRunner&) = delete;
  // Runs every job already submitted, then stops the workers.
  ~ToolCallRunner();

  // Queues a job. Jobs must not throw.
  void submit(std::function<void()> job);

  // Waits until every job submitted so far has finished.
  void drain();

 private:
  void work();

  const std::size_t max_parallel_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable all_done_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace zib::mcp
