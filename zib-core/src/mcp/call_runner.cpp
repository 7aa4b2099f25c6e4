#include "mcp/call_runner.hpp"

#include <utility>

namespace zib::mcp {

ToolCallRunner::ToolCallRunner(std::size_t max_parallel)
    : max_parallel_(max_parallel == 0 ? 1 : max_parallel) {}

ToolCallRunner::~ToolCallRunner() {
  drain();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void ToolCallRunner::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    // Every queued job needs a worker of its own: an idle worker may already
    // be promised to an earlier job.
    if (queue_.size() > idle_ && workers_.size() < max_parallel_) {
      workers_.emplace_back([this] { work(); });
    }
  }
  work_ready_.notify_one();
}

void ToolCallRunner::drain() {
  std::unique_lock lock(mutex_);
  all_done_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ToolCallRunner::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping with nothing left
    auto job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    job();
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) all_done_.notify_all();
  }
}

}  // namespace zib::mcp
