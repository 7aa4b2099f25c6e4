/*
 * Exercises a group that runs spawned tasks with a cap on how many overlap and returns their
 * results in spawn order. Tasks report to the tests through atomics or captured locals, which are
 * declared before the group so that they outlive its tasks. The cancellation tests first wait
 * until the tasks they need are running, because a task still pending at that moment is dropped
 * and leaves no result.
 */
#include "platform/concurrency/bounded_task_group.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace zib::platform {
namespace {

using namespace std::chrono_literals;

// Counts how many tasks run at the same moment and the highest count seen.
class Occupancy {
 public:
  // Uses the value returned by the increment, not a later read, so each task sees the count at its
  // own entry. A failed exchange reloads seen, and the loop ends once the stored maximum is at
  // least now.
  void enter() {
    const int now = ++running_;
    int seen = highest_.load();
    while (now > seen && !highest_.compare_exchange_weak(seen, now)) {
    }
  }
  void leave() { --running_; }
  int highest() const { return highest_; }

 private:
  std::atomic<int> running_{0};
  std::atomic<int> highest_{0};
};

TEST(BoundedTaskGroup, NeverRunsMoreThanTheLimitAndKeepsSpawnOrder) {
  // With 24 tasks, even the largest limit of 8 leaves tasks queued, so the cap is really put to
  // work.
  for (std::size_t limit : {1u, 3u, 8u}) {
    Occupancy occupancy;
    BoundedTaskGroup<std::string> group(limit);
    for (int i = 0; i < 24; ++i) {
      // The index is copied because the loop moves on before the task may run.
      group.spawn([&occupancy, i](const CancellationToken&) {
        occupancy.enter();
        // Later tasks finish sooner, so completion order differs from spawn order.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + (24 - i) % 5));
        occupancy.leave();
        return "task " + std::to_string(i);
      });
    }
    auto results = group.wait_all();
    ASSERT_EQ(results.size(), 24u);
    for (int i = 0; i < 24; ++i) {
      ASSERT_TRUE(results[i].has_value());
      EXPECT_EQ(*results[i], "task " + std::to_string(i));
    }
    EXPECT_LE(occupancy.highest(), static_cast<int>(limit)) << "limit " << limit;
    // A limit of one can never overlap, so only the larger limits must show that tasks ran side by
    // side.
    if (limit > 1) {
      EXPECT_GT(occupancy.highest(), 1) << "tasks should overlap";
    }
  }
}

TEST(BoundedTaskGroup, LimitOneRunsStrictlyInOrder) {
  std::vector<int> order;  // only one task at a time touches it
  BoundedTaskGroup<void> group(1);
  for (int i = 0; i < 10; ++i) {
    // The push needs no lock, as the limit of one keeps two tasks from touching the vector
    // together.
    group.spawn([&order, i](const CancellationToken&) { order.push_back(i); });
  }
  const auto ran = group.wait_all();
  // Tasks without a return value yield one flag each, true when the task ran.
  EXPECT_EQ(ran, std::vector<bool>(10, true));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(BoundedTaskGroup, ZeroTasksAndZeroLimit) {
  BoundedTaskGroup<int> empty(4);
  EXPECT_TRUE(empty.wait_all().empty());

  BoundedTaskGroup<int> zero(0);  // taken as a limit of one
  EXPECT_EQ(zero.limit(), 1u);
  zero.spawn([](const CancellationToken&) { return 7; });
  auto results = zero.wait_all();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], 7);
}

TEST(BoundedTaskGroup, CancelStopsPendingTasksAndTellsRunningOnes) {
  BoundedTaskGroup<int> group(2);
  std::atomic<int> started{0};
  for (int i = 0; i < 20; ++i) {
    // Each task holds its slot until cancelled, so the two that start keep the other 18 pending.
    group.spawn([&started, i](const CancellationToken& token) {
      ++started;
      while (!token.is_cancelled()) std::this_thread::sleep_for(1ms);
      return i;
    });
  }
  while (started < 2) std::this_thread::sleep_for(1ms);
  group.cancel();
  auto results = group.wait_all();

  ASSERT_EQ(results.size(), 20u);
  // Still two after the wait: cancelling freed both slots, yet no pending task was started.
  EXPECT_EQ(started, 2);
  // A running task that returns after the cancel keeps its value; only tasks that never started
  // come back empty.
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 1);
  for (int i = 2; i < 20; ++i) EXPECT_FALSE(results[i].has_value()) << i;
}

TEST(BoundedTaskGroup, SharedTokenCancelsFromOutside) {
  CancellationToken outside;
  BoundedTaskGroup<void> group(1, outside);
  // Without this flag the cancel could arrive before the first task starts, and its result would
  // be false as well.
  std::atomic<bool> first_running{false};
  group.spawn([&](const CancellationToken& token) {
    first_running = true;
    while (!token.is_cancelled()) std::this_thread::sleep_for(1ms);
  });
  group.spawn([](const CancellationToken&) {});
  while (!first_running) std::this_thread::sleep_for(1ms);
  outside.cancel();
  EXPECT_EQ(group.wait_all(), (std::vector<bool>{true, false}));
}

TEST(BoundedTaskGroup, CanBeReusedAndDestructionWaits) {
  std::atomic<int> finished{0};
  {
    // The group is reused after a wait, then leaves scope with no second wait. Six tasks on three
    // slots mean some are probably still queued then, and the destructor has to let them all
    // finish.
    BoundedTaskGroup<int> group(3);
    group.spawn([](const CancellationToken&) { return 1; });
    EXPECT_EQ(group.wait_all().size(), 1u);
    for (int i = 0; i < 6; ++i) {
      group.spawn([&finished](const CancellationToken&) {
        std::this_thread::sleep_for(5ms);
        return ++finished;
      });
    }
  }
  EXPECT_EQ(finished, 6);
}

}  // namespace
}  // namespace zib::platform
