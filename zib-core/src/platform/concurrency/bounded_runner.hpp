#pragma once

// The engine under BoundedTaskGroup: runs queued jobs in queue order on at
// most `limit` worker threads, started as they are needed.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/concurrency/cancellation_token.hpp"

namespace zib::platform::concurrency_detail {

class BoundedRunner {
 public:
  // Called once per job on a worker: with true to run it, with false when
  // the token was cancelled before the job's turn came.
  using Job = std::function<void(bool run)>;

  // A limit of 0 is taken as 1.
  BoundedRunner(std::size_t limit, CancellationToken token);
  BoundedRunner(const BoundedRunner&) = delete;
  BoundedRunner& operator=(const BoundedRunner&) = delete;
  // Finishes every queued job (see join()).
  ~BoundedRunner();

  void submit(Job job);

  // Returns once every submitted job has been run or skipped and the
  // workers have ended. Jobs may be submitted again afterwards.
  void join();

  const CancellationToken& token() const { return token_; }
  std::size_t limit() const { return limit_; }

 private:
  void work();

  const std::size_t limit_;
  const CancellationToken token_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<std::thread> workers_;
  std::size_t idle_workers_ = 0;
  bool closing_ = false;
};

}  // namespace zib::platform::concurrency_detail
