#pragma once

// The item loop of every batch command of either set. Items start one after
// another on a bounded window of workers: at most `concurrency` run at once
// and at most `window` (twice that unless given) are started and not yet
// recorded, so a plan of any length holds only a few dozen items whole. An
// item is prepared only once the window has room, so a window of one runs
// the items strictly one after another, recorded in plan order. Each finished item's outcome
// comes back to the thread that feeds the batch, in the order the items
// finished, and is recorded there (rows, counters, checkpoint, bar), one at
// a time.
//
// A batch stops the same way for every caller:
// - after Ctrl-C (the process's shutdown signal) no further item starts,
//   not even one already handed to the window; items running end along
//   their own failure paths and are recorded;
// - after a fatal error (stop()) the same, and the caller then reports the
//   error.
// A failed item is an outcome like any other: it never stops the batch.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "platform/base/expected.hpp"
#include "platform/concurrency/bounded_task_group.hpp"
#include "platform/concurrency/shutdown_signal.hpp"

namespace zib::handler_common {

// Whether the batch is to begin no further item; the process's shutdown
// signal unless a test passes its own.
using BatchInterrupted = std::function<bool()>;

template <typename Outcome>
class BatchRun {
 public:
  using Work = std::function<Outcome()>;
  using Record = std::function<void(Outcome)>;

  BatchRun(std::uint64_t concurrency, Record record, std::size_t window = 0,
           BatchInterrupted interrupted = [] { return platform::shutdown_requested(); })
      : limit_(workers(concurrency)),
        window_(window == 0 ? 2 * limit_ : std::max(window, limit_)),
        record_(std::move(record)),
        interrupted_(std::move(interrupted)),
        group_(limit_) {}
  // Leaves the items not yet running unstarted and waits for the running
  // ones; their outcomes are dropped (finish() records them).
  ~BatchRun() {
    stop();
    group_.wait_all();
  }
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  // Whether items may still start: not after stop() or Ctrl-C.
  bool open() const { return !stopped_.load() && !interrupted_(); }

  // Records finished items until the window has room, then starts `work`;
  // false, and nothing started, once the batch is closed.
  bool start(Work work) {
    if (!open()) return false;
    make_room();
    if (!open()) return false;
    ++in_flight_;
    group_.spawn([this, work = std::move(work)](const platform::CancellationToken&) {
      std::optional<Outcome> outcome;
      if (open()) outcome.emplace(work());
      {
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(outcome));
      }
      ready_.notify_one();
    });
    return true;
  }

  // Records finished items until the window has room for one more.
  void make_room() {
    while (in_flight_ >= window_) record_next();
  }

  // Records an outcome the feeding thread settled without a worker (an
  // item skipped or refused before it started).
  void settle(Outcome outcome) { record_(std::move(outcome)); }

  // A fatal error: items handed to the window but not yet running never
  // start; finish() still waits for and records the running ones.
  void stop() { stopped_.store(true); }

  // Waits for every item still in the window and records those that ran.
  void finish() {
    while (in_flight_ > 0) record_next();
  }

 private:
  static std::size_t workers(std::uint64_t concurrency) {
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(concurrency, 1, std::numeric_limits<std::uint32_t>::max()));
  }

  void record_next() {
    std::optional<Outcome> outcome;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !done_.empty(); });
      outcome = std::move(done_.front());
      done_.pop_front();
    }
    --in_flight_;
    if (outcome) record_(std::move(*outcome));
  }

  const std::size_t limit_;
  const std::size_t window_;
  Record record_;
  BatchInterrupted interrupted_;
  std::atomic<bool> stopped_{false};
  std::size_t in_flight_ = 0;  // started and not yet recorded; owning thread only
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::optional<Outcome>> done_;
  // Last, so that it is destroyed first: its workers end before what they use goes.
  platform::BoundedTaskGroup<void> group_;
};

// What the feeding thread makes of one planned item: work for a worker, an
// outcome settled at once, or an error that ends the batch.
template <typename Outcome, typename Error>
class BatchStep {
 public:
  static BatchStep run(std::function<Outcome()> work) { return BatchStep(std::move(work)); }
  static BatchStep settled(Outcome outcome) { return BatchStep(std::move(outcome)); }
  static BatchStep fatal(Error error) { return BatchStep(Fatal{std::move(error)}); }

  struct Fatal {
    Error error;
  };
  std::variant<std::function<Outcome()>, Outcome, Fatal> what;

 private:
  template <typename T>
  explicit BatchStep(T value) : what(std::in_place_type<T>, std::move(value)) {}
};

// Runs every item of `items` (any range) through `prepare`, on the feeding
// thread and in plan order, and the work it gives on the window of `run`.
// Ends after the last item, after Ctrl-C or at the first fatal step, each
// time once the running items are recorded; the fatal step's error is the
// result.
template <typename Outcome, typename Error, typename Items, typename Prepare>
platform::Expected<void, Error> run_batch(BatchRun<Outcome>& run, const Items& items, Prepare&& prepare) {
  for (const auto& item : items) {
    run.make_room();
    if (!run.open()) break;
    BatchStep<Outcome, Error> step = prepare(item);
    if (auto* fatal = std::get_if<typename BatchStep<Outcome, Error>::Fatal>(&step.what)) {
      run.stop();
      run.finish();
      return platform::Unexpected(std::move(fatal->error));
    }
    if (auto* settled = std::get_if<Outcome>(&step.what)) {
      run.settle(std::move(*settled));
    } else {
      run.start(std::move(std::get<std::function<Outcome()>>(step.what)));
    }
  }
  run.finish();
  return {};
}

}  // namespace zib::handler_common
