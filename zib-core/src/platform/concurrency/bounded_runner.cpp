/*
 * Runs queued jobs on threads that share one mutex-guarded queue: submit() adds a job and starts
 * or wakes a worker, workers loop taking the front job, and join() lets them drain the queue and
 * end.
 */
#include "platform/concurrency/bounded_runner.hpp"

#include <algorithm>

namespace zib::platform::concurrency_detail {

BoundedRunner::BoundedRunner(std::size_t limit, CancellationToken token)
    : limit_(std::max<std::size_t>(limit, 1)), token_(std::move(token)) {}

BoundedRunner::~BoundedRunner() { join(); }

void BoundedRunner::submit(Job job) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(job));
  // A new worker only when the idle ones cannot take every queued job.
  if (queue_.size() > idle_workers_ && workers_.size() < limit_) {
    workers_.emplace_back([this] { work(); });
  } else {
    wake_.notify_one();
  }
}

void BoundedRunner::join() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    workers = std::move(workers_);
    workers_.clear();
  }
  wake_.notify_all();
  // Joined without holding the lock, which the workers need to take the remaining jobs.
  for (auto& worker : workers) worker.join();
  std::lock_guard lock(mutex_);
  closing_ = false;
}

void BoundedRunner::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ++idle_workers_;
      wake_.wait(lock, [this] { return !queue_.empty() || closing_; });
      --idle_workers_;
      // Closing ends a worker only once the queue is empty, so queued jobs are still handed out.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Called unlocked so that jobs can overlap; after cancellation the job still gets its call,
    // with false.
    job(!token_.is_cancelled());
  }
}

}  // namespace zib::platform::concurrency_detail
