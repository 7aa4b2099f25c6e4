#pragma once

// Work started on worker threads whose results come back, in the order the
// work finished, to the one thread that owns the set. At most `limit`
// pieces run at once; up to `window` (at least `limit`) may be started, the
// rest of them waiting for a worker, so that the workers always find the
// next piece while the owner records a result. Only the owning thread calls
// start() and next(); a result is handed back once. Destroying the set
// waits for the work still running and drops its results.
//
// A batch fed from a long plan thus holds no more than `window` items at a
// time, however long the plan.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::handler_common {

template <typename T>
class CompletionSet {
 public:
  explicit CompletionSet(std::size_t limit, std::size_t window = 0)
      : limit_(std::max<std::size_t>(limit, 1)), window_(std::max(window, limit_)), group_(limit_) {}
  ~CompletionSet() { group_.wait_all(); }
  CompletionSet(const CompletionSet&) = delete;
  CompletionSet& operator=(const CompletionSet&) = delete;

  bool full() const { return in_flight_ >= window_; }
  bool empty() const { return in_flight_ == 0; }
  std::size_t limit() const { return limit_; }

  // The caller makes room first (see full()).
  void start(std::function<T()> work) {
    ++in_flight_;
    group_.spawn([this, work = std::move(work)](const platform::CancellationToken&) {
      T value = work();
      {
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(value));
      }
      ready_.notify_one();
    });
  }

  // The next finished result, waiting for one; none when nothing is in flight.
  std::optional<T> next() {
    if (in_flight_ == 0) return std::nullopt;
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !done_.empty(); });
    std::optional<T> value(std::move(done_.front()));
    done_.pop_front();
    --in_flight_;
    return value;
  }

 private:
  const std::size_t limit_;
  const std::size_t window_;
  std::size_t in_flight_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> done_;
  // Last, so that it is destroyed first: its workers end before the queue goes.
  platform::BoundedTaskGroup<void> group_;
};

}  // namespace zib::handler_common
