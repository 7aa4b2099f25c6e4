#pragma once

// Worker threads for tool calls, so that a slow call never holds up the
// messages and calls that come after it. Shared by every session of a
// server. At most `max_parallel` jobs run at once; later ones wait their
// turn. Each job belongs to an owner (a session), and the owners take turns:
// a free worker takes the next waiting job of the next owner in the round,
// so one owner with many jobs cannot keep another's waiting behind them.

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>

namespace zib::mcp {

class ToolCallRunner {
 public:
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

  // `max_waiting_per_owner` bounds the jobs of one owner that wait for a
  // worker (not those that run).
  explicit ToolCallRunner(std::size_t max_parallel, std::size_t max_waiting_per_owner = kNoLimit);
  ToolCallRunner(const ToolCallRunner&) = delete;
  ToolCallRunner& operator=(const ToolCallRunner&) = delete;
  // Runs every job still waiting, then stops the workers; after abandon()
  // it leaves the workers to finish on their own instead.
  ~ToolCallRunner();

  // Queues a job of `owner`; false, and the job is dropped, when the owner
  // already has its limit of jobs waiting. Jobs must not throw.
  bool submit(const void* owner, std::function<void()> job);

  // Waits until every job submitted so far has finished.
  void drain();
  // Waits at most `patience` for that; true when nothing is left.
  bool wait_idle(std::chrono::milliseconds patience);

  // Forgets the jobs that wait for a worker; running ones go on.
  void drop_waiting();
  // Stops waiting for the running jobs: the destructor no longer joins
  // the workers, which end when their job returns.
  void abandon();

 private:
  struct State;
  static void work(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
};

}  // namespace zib::mcp
