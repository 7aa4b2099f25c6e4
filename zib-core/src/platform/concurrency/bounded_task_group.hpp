#pragma once

// A group of tasks of which at most `limit` run at once, each on a worker
// thread; the rest wait in spawn order for a free slot.
//
// Tasks report failure through their return value: a task must not throw
// (an exception escaping a task ends the program). Every task receives the
// group's cancellation token and may look at it to stop early; once the
// token is cancelled, tasks that have not started yet are not started.
//
// spawn(), wait_all() and cancel() are called from the thread that owns the
// group. Destroying the group waits for its tasks like wait_all(); call
// cancel() first to skip the ones not yet started.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/concurrency/bounded_runner.hpp"
#include "platform/concurrency/cancellation_token.hpp"

namespace zib::platform {

template <typename T>
class BoundedTaskGroup {
 public:
  using Task = std::function<T(const CancellationToken&)>;

  // `limit` 0 is taken as 1. `token` may be shared with other work, e.g. a
  // token that Ctrl-C cancels: cancelling it cancels the group and the group's
  // cancel() cancels it.
  explicit BoundedTaskGroup(std::size_t limit, CancellationToken token = CancellationToken())
      : runner_(limit, std::move(token)) {}
  BoundedTaskGroup(const BoundedTaskGroup&) = delete;
  BoundedTaskGroup& operator=(const BoundedTaskGroup&) = delete;

  void spawn(Task task) {
    std::optional<T>* slot = &results_.emplace_back();
    runner_.submit([this, slot, task = std::move(task)](bool run) {
      if (run) slot->emplace(task(runner_.token()));
    });
  }

  // Waits for every task spawned so far. Element i is the result of the
  // i-th spawn, or nullopt when the task was not run because the group was
  // cancelled first. The group can be used again afterwards.
  std::vector<std::optional<T>> wait_all() {
    runner_.join();
    std::vector<std::optional<T>> results(std::make_move_iterator(results_.begin()),
                                          std::make_move_iterator(results_.end()));
    results_.clear();
    return results;
  }

  void cancel() { runner_.token().cancel(); }
  const CancellationToken& token() const { return runner_.token(); }
  std::size_t limit() const { return runner_.limit(); }

 private:
  // A deque keeps every slot in place while later spawns add slots, so
  // workers can fill them through plain pointers. Declared before the
  // runner, which is destroyed first and so joins the workers first.
  std::deque<std::optional<T>> results_;
  concurrency_detail::BoundedRunner runner_;
};

// The form for tasks that return nothing.
template <>
class BoundedTaskGroup<void> {
 public:
  using Task = std::function<void(const CancellationToken&)>;

  explicit BoundedTaskGroup(std::size_t limit, CancellationToken token = CancellationToken())
      : runner_(limit, std::move(token)) {}
  BoundedTaskGroup(const BoundedTaskGroup&) = delete;
  BoundedTaskGroup& operator=(const BoundedTaskGroup&) = delete;

  void spawn(Task task) {
    bool* ran = &ran_.emplace_back(false);
    runner_.submit([this, ran, task = std::move(task)](bool run) {
      if (!run) return;
      task(runner_.token());
      *ran = true;
    });
  }

  // Waits for every task spawned so far. Element i says whether the i-th
  // spawned task ran (false: the group was cancelled before it started).
  std::vector<bool> wait_all() {
    runner_.join();
    std::vector<bool> ran(ran_.begin(), ran_.end());
    ran_.clear();
    return ran;
  }

  void cancel() { runner_.token().cancel(); }
  const CancellationToken& token() const { return runner_.token(); }
  std::size_t limit() const { return runner_.limit(); }

 private:
  std::deque<bool> ran_;
  concurrency_detail::BoundedRunner runner_;
};

}  // namespace zib::platform
