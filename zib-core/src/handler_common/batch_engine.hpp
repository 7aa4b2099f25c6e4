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
// A failed item is an outcome like any other: it never stops the batch. But
// a batch that watches its endpoint (watch_endpoint()) learns from each
// failed item whether the endpoint took no connection at all; from then on
// no further item is attempted: each item given a way to end unstarted
// (its `not_started`) ends at once as a failed row with the one reason,
// whether still waiting in the window or handed over later. Items running
// end on their own; unreachable() tells the caller, who reports the reason
// once every row is recorded.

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

#include "agent/error.hpp"
#include "handler_common/endpoint_watch.hpp"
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
  // The row of an item that was not attempted, for this reason.
  using NotStarted = std::function<Outcome(const agent::CliError& reason)>;
  // The failure of a finished item, or null when it did not fail.
  using FailureOf = std::function<const agent::CliError*(const Outcome&)>;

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

  // Watches the endpoint through the failures of finished items; call it
  // before the first item starts.
  void watch_endpoint(FailureOf failure_of) { failure_of_ = std::move(failure_of); }

  // The reason once a watched endpoint was found unreachable.
  std::optional<agent::CliError> unreachable() const { return endpoint_.reason(); }

  // Whether items may still start: not after stop() or Ctrl-C.
  bool open() const { return !stopped_.load() && !interrupted_(); }

  // Records finished items until the window has room, then starts `work`;
  // false, and nothing started, once the batch is closed. Once the endpoint
  // was found unreachable, an item with a `not_started` row is recorded
  // with it at once instead.
  bool start(Work work, NotStarted not_started = {}) {
    if (!open()) return false;
    make_room();
    if (!open()) return false;
    if (not_started && endpoint_.unreachable()) {
      settle(not_started(*endpoint_.reason()));
      return true;
    }
    ++in_flight_;
    group_.spawn([this, work = std::move(work), not_started = std::move(not_started)](
                     const platform::CancellationToken&) {
      std::optional<Outcome> outcome;
      if (open()) outcome.emplace(attempt(work, not_started));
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
  // item skipped or refused before it started); its failure is watched too.
  void settle(Outcome outcome) {
    watch(outcome);
    record_(std::move(outcome));
  }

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

  // Runs the work, unless the endpoint is already known unreachable and the
  // item can end unstarted; a failure of the work is watched.
  Outcome attempt(const Work& work, const NotStarted& not_started) {
    if (not_started && endpoint_.unreachable()) return not_started(*endpoint_.reason());
    Outcome outcome = work();
    watch(outcome);
    return outcome;
  }

  void watch(const Outcome& outcome) {
    if (!failure_of_) return;
    if (const agent::CliError* failure = failure_of_(outcome)) endpoint_.note(*failure);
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
  FailureOf failure_of_;
  EndpointWatch endpoint_;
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
  // Work for a worker and, optionally, the item's row when it is not
  // attempted because the endpoint could not be reached.
  struct Work {
    std::function<Outcome()> run;
    std::function<Outcome(const agent::CliError&)> not_started;
  };

  static BatchStep run(std::function<Outcome()> work,
                       std::function<Outcome(const agent::CliError&)> not_started = {}) {
    return BatchStep(Work{std::move(work), std::move(not_started)});
  }
  static BatchStep settled(Outcome outcome) { return BatchStep(std::move(outcome)); }
  static BatchStep fatal(Error error) { return BatchStep(Fatal{std::move(error)}); }

  struct Fatal {
    Error error;
  };
  std::variant<Work, Outcome, Fatal> what;

 private:
  template <typename T>
  explicit BatchStep(T value) : what(std::in_place_type<T>, std::move(value)) {}
};

// Runs every item of `items` (any range) through `prepare`, on the feeding
// thread and in plan order, and the work it gives on the window of `run`.
// Ends after the last item, after Ctrl-C or at the first fatal step, each
// time once the running items are recorded; the fatal step's error is the
// result. An unreachable endpoint ends no batch early: every later item
// still gets its row (see BatchRun::unreachable()).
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
      auto& work = std::get<typename BatchStep<Outcome, Error>::Work>(step.what);
      run.start(std::move(work.run), std::move(work.not_started));
    }
  }
  run.finish();
  return {};
}

}  // namespace zib::handler_common
