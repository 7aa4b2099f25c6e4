/*
 * Runs submitted jobs on a bounded set of threads, started on demand, and shares them fairly
 * between owners. A job waits in its owner's queue until a worker takes it in the owners' round
 * and runs it outside the lock. One mutex guards the queues and counters; one condition wakes
 * workers, the other wakes those waiting for idleness. Destruction waits for all work, unless the
 * runner was abandoned, in which case its threads are detached.
 */
#include "mcp/call_runner.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zib::mcp {

// Shared with the workers, so that abandoned workers never outlive it.
struct ToolCallRunner::State {
  // Zero parallel jobs would leave submitted work waiting forever, so it is raised to one.
  State(std::size_t parallel, std::size_t waiting)
      : max_parallel(parallel == 0 ? 1 : parallel), max_waiting_per_owner(waiting) {}

  bool has_waiting() const { return !turns.empty(); }

  // The next job in the owners' round.
  std::function<void()> take_next() {
    // Needs the mutex held and a waiting job. Each owner gives one job per turn: with jobs 1 and 2
    // from A, then 3 from B, the order is 1, 3, 2.
    const void* owner = turns.front();
    turns.pop_front();
    auto& jobs = waiting.at(owner);
    auto job = std::move(jobs.front());
    jobs.pop_front();
    --waiting_count;
    if (jobs.empty()) {
      waiting.erase(owner);
    } else {
      turns.push_back(owner);
    }
    return job;
  }

  // A job counts as waiting or running from submission to completion; take_next and the running
  // count change under one lock, so no gap looks idle.
  bool idle() const { return waiting_count == 0 && running == 0; }

  const std::size_t max_parallel;
  const std::size_t max_waiting_per_owner;
  std::mutex mutex;
  std::condition_variable work_ready;
  std::condition_variable all_done;
  std::map<const void*, std::deque<std::function<void()>>> waiting;
  std::deque<const void*> turns;  // owners with waiting jobs, in turn order
  std::size_t waiting_count = 0;
  std::vector<std::thread> workers;
  std::size_t idle_workers = 0;
  std::size_t running = 0;
  bool stopping = false;
  bool abandoned = false;
};

ToolCallRunner::ToolCallRunner(std::size_t max_parallel, std::size_t max_waiting_per_owner)
    : state_(std::make_shared<State>(max_parallel, max_waiting_per_owner)) {}

ToolCallRunner::~ToolCallRunner() {
  std::vector<std::thread> workers;
  {
    std::unique_lock lock(state_->mutex);
    if (!state_->abandoned) {
      state_->all_done.wait(lock, [this] { return state_->idle(); });
    }
    // Set under the lock so that a worker about to wait cannot miss it.
    state_->stopping = true;
    workers.swap(state_->workers);
  }
  state_->work_ready.notify_all();
  for (auto& worker : workers) {
    if (state_->abandoned) {
      worker.detach();
    } else {
      worker.join();
    }
  }
}

bool ToolCallRunner::submit(const void* owner, std::function<void()> job) {
  {
    std::lock_guard lock(state_->mutex);
    auto& jobs = state_->waiting[owner];
    // Only waiting jobs count toward the limit, not running ones; a limit of zero refuses every
    // job.
    if (jobs.size() >= state_->max_waiting_per_owner) return false;
    // An owner stands in the round exactly once while it has waiting jobs, so it joins only with
    // its first.
    if (jobs.empty()) state_->turns.push_back(owner);
    jobs.push_back(std::move(job));
    ++state_->waiting_count;
    // Every waiting job needs a worker of its own: an idle worker may
    // already be promised to an earlier job.
    if (state_->waiting_count > state_->idle_workers &&
        state_->workers.size() < state_->max_parallel) {
      state_->workers.emplace_back([state = state_] { work(state); });
    }
  }
  state_->work_ready.notify_one();
  return true;
}

void ToolCallRunner::drain() {
  // Must not be called from a job of this runner: that job counts as running, so the wait would
  // never end.
  std::unique_lock lock(state_->mutex);
  state_->all_done.wait(lock, [this] { return state_->idle(); });
}

bool ToolCallRunner::wait_idle(std::chrono::milliseconds patience) {
  std::unique_lock lock(state_->mutex);
  // False means that the time ran out with work still waiting or running.
  return state_->all_done.wait_for(lock, patience, [this] { return state_->idle(); });
}

void ToolCallRunner::drop_waiting() {
  std::map<const void*, std::deque<std::function<void()>>> dropped;
  {
    std::lock_guard lock(state_->mutex);
    dropped.swap(state_->waiting);
    state_->turns.clear();
    state_->waiting_count = 0;
  }
  // Emptying the queues can itself make the runner idle, with no worker finishing to announce it.
  // Running jobs are not touched.
  state_->all_done.notify_all();
  // The jobs are destroyed here, outside the lock.
}

void ToolCallRunner::abandon() {
  std::lock_guard lock(state_->mutex);
  // Detached workers still empty the queues before they leave, so call drop_waiting as well if
  // waiting jobs must not start.
  state_->abandoned = true;
}

void ToolCallRunner::work(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    ++state->idle_workers;
    state->work_ready.wait(lock, [&] { return state->stopping || state->has_waiting(); });
    --state->idle_workers;
    if (!state->has_waiting()) return;  // stopping with nothing left
    auto job = state->take_next();
    ++state->running;
    lock.unlock();
    job();
    // Frees what the job captured while the lock is released and before the job stops counting as
    // running, so drain returns only after the captures are gone.
    job = nullptr;
    lock.lock();
    --state->running;
    if (state->idle()) state->all_done.notify_all();
  }
}

}  // namespace zib::mcp
