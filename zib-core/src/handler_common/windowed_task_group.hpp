#pragma once

// A bounded task group that a long batch can be fed from: like
// platform::BoundedTaskGroup<void> (at most `limit` tasks run at once),
// but spawn() waits while `window` tasks (at least twice the limit) are
// started and not yet finished, so a batch of a million items holds a few
// dozen queued tasks instead of a million. Once the group's token is
// cancelled spawn() no longer waits: tasks not started are skipped anyway.
// spawn(), wait_all() and cancel() are called from the owning thread.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::handler_common {

class WindowedTaskGroup {
 public:
  using Task = std::function<void(const platform::CancellationToken&)>;

  explicit WindowedTaskGroup(std::size_t limit, std::size_t window = 0)
      : window_(std::max(window, 2 * std::max<std::size_t>(limit, 1))), group_(limit) {}
  WindowedTaskGroup(const WindowedTaskGroup&) = delete;
  WindowedTaskGroup& operator=(const WindowedTaskGroup&) = delete;

  void spawn(Task task) {
    {
      std::unique_lock lock(mutex_);
      // Skipped tasks never report back, so a cancelled group is looked at
      // now and then instead of waited on.
      while (pending_ >= window_ && !group_.token().is_cancelled()) {
        room_.wait_for(lock, std::chrono::milliseconds(50));
      }
      ++pending_;
    }
    group_.spawn([this, task = std::move(task)](const platform::CancellationToken& token) {
      task(token);
      {
        std::lock_guard lock(mutex_);
        --pending_;
      }
      room_.notify_one();
    });
  }

  void wait_all() {
    group_.wait_all();
    std::lock_guard lock(mutex_);
    pending_ = 0;
  }
  void cancel() { group_.cancel(); }
  const platform::CancellationToken& token() const { return group_.token(); }

 private:
  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::size_t pending_ = 0;
  // Last, so that it is destroyed first: its workers end before the counter goes.
  platform::BoundedTaskGroup<void> group_;
};

}  // namespace zib::handler_common
