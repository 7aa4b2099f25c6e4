/*
 * Exercises the batch engine with plain integers as outcomes and strings as fatal errors.
 * run_batch asks a callback for one step per item, and that step either settles the item, supplies
 * work for a worker thread, or ends the batch. Outcomes go back to a recording callback on the
 * feeding thread. The tests check the limits on running and held items, and what happens to
 * waiting and running work after a fatal step or an interruption.
 */
#include "handler_common/batch_engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zib::handler_common {
namespace {

using Step = BatchStep<int, std::string>;

// Waits (with a generous deadline) until `done` holds; false when it never did.
template <typename Condition>
bool wait_until(Condition done) {
  // The steady clock is unaffected by changes of the system time. The deadline turns a deadlock
  // into a failed check instead of a hanging test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

std::vector<int> numbers(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(i);
  return out;
}

TEST(BatchEngine, EveryItemIsRecordedOnceOnTheFeedingThreadWithinTheWindow) {
  // Held items are those prepared but not yet recorded, whether waiting, running or finished. This
  // number may exceed the running limit, but not the window.
  struct Case {
    std::uint64_t concurrency;
    std::size_t window;  // 0: the default, twice the concurrency
    int running_limit;
    int held_limit;
    bool in_plan_order;
  };
  // A concurrency of 0 behaves like 1, with the same default window of two. With a window of 1
  // each item must be recorded before the next is prepared, so that case alone can demand plan
  // order.
  for (const Case& c : {Case{3, 0, 3, 6, false}, Case{1, 0, 1, 2, false}, Case{0, 0, 1, 2, false},
                        Case{1, 1, 1, 1, true}}) {
    const auto feeder = std::this_thread::get_id();
    // The running counters are changed by workers and need to be atomic. held is raised during
    // preparation and lowered during recording, both on the feeding thread, so a plain int is
    // enough.
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};
    int held = 0;
    int most_held = 0;
    std::vector<int> recorded;
    bool recorded_elsewhere = false;
    BatchRun<int> run(
        c.concurrency,
        [&](int outcome) {
          recorded_elsewhere |= std::this_thread::get_id() != feeder;
          recorded.push_back(outcome);
          --held;
        },
        c.window, [] { return false; });
    auto ran = run_batch<int, std::string>(run, numbers(40), [&](int item) {
      // Every third item settles at once, as a skipped one does.
      ++held;
      // The item is counted before its step is handed over, so the engine has to free a place
      // before it asks for the next item. With a window of 6, a seventh preparation before any
      // record would give 7 and fail.
      most_held = std::max(most_held, held);
      if (item % 3 == 0) return Step::settled(item);
      return Step::run([&, item] {
        const int now = ++running;
        int seen = most_running.load();
        // Raises the shared maximum without a lock. When another worker changes it first, the
        // failed exchange reloads seen, and the loop ends once the stored value is at least now.
        while (now > seen && !most_running.compare_exchange_weak(seen, now)) {
        }
        // Gives other workers a chance to overlap with this one, so that a breach of the limit can
        // show up in the maximum.
        std::this_thread::yield();
        --running;
        return item;
      });
    });
    ASSERT_TRUE(ran.has_value()) << c.concurrency;
    if (c.in_plan_order) { EXPECT_EQ(recorded, numbers(40)); }
    // Sorting destroys the recorded order, so the plan order check has to come first. Afterwards a
    // lost or doubled item still shows as a difference.
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, numbers(40)) << c.concurrency;
    EXPECT_FALSE(recorded_elsewhere) << c.concurrency;
    EXPECT_LE(most_running.load(), c.running_limit) << c.concurrency;
    EXPECT_LE(most_held, c.held_limit) << c.concurrency;
  }
}

TEST(BatchEngine, AFatalItemLeavesTheWaitingItemsUnstartedAndRecordsTheRunningOne) {
  std::vector<int> recorded;
  std::vector<int> prepared;
  std::atomic<bool> second_ran{false};
  std::atomic<bool> first_running{false};
  // One runs, two more may wait in the window.
  BatchRun<int> run(
      1, [&](int outcome) { recorded.push_back(outcome); }, 3, [] { return false; });
  auto ran = run_batch<int, std::string>(run, numbers(6), [&](int item) {
    prepared.push_back(item);
    switch (item) {
      case 0:
        // Still running when the batch stops: it ends and is recorded.
        return Step::run([&] {
          first_running = true;
          // The fatal step of item 2 closes the run, so item 0 is certain to be still working when
          // the batch stops.
          EXPECT_TRUE(wait_until([&] { return !run.open(); }));
          return 0;
        });
      case 1:
        // Handed to the window behind item 0: never starts.
        return Step::run([&] {
          second_ran = true;
          return 1;
        });
      default:
        // Item 2 must not fail before item 0 has started; otherwise item 0 might be dropped as
        // waiting work and nothing would be recorded.
        EXPECT_TRUE(wait_until([&] { return first_running.load(); }));
        return Step::fatal("local check failed for item " + std::to_string(item));
    }
  });
  ASSERT_FALSE(ran.has_value());
  EXPECT_EQ(ran.error(), "local check failed for item 2");
  EXPECT_EQ(recorded, std::vector<int>{0});
  EXPECT_FALSE(second_ran.load());
  // Items 3 to 5 are not even prepared once item 2 was fatal.
  EXPECT_EQ(prepared, (std::vector<int>{0, 1, 2}));
}

TEST(BatchEngine, AfterAnInterruptionNoFurtherItemStartsAndTheRunningOneIsRecorded) {
  std::atomic<bool> interrupted{false};
  std::vector<int> recorded;
  std::vector<int> prepared;
  std::atomic<int> started{0};
  BatchRun<int> run(
      1, [&](int outcome) { recorded.push_back(outcome); }, 0, [&] { return interrupted.load(); });
  auto ran = run_batch<int, std::string>(run, numbers(8), [&](int item) {
    prepared.push_back(item);
    return Step::run([&, item] {
      ++started;
      // The flag is set before item 0 returns. With a single worker no other item can begin until
      // then, so exactly one start is expected.
      if (item == 0) interrupted = true;
      return item;
    });
  });
  // An interruption is not an error: run_batch still returns a value, and the caller has to look
  // at the flag to tell the difference.
  ASSERT_TRUE(ran.has_value());
  EXPECT_EQ(recorded, std::vector<int>{0});
  EXPECT_EQ(started.load(), 1);
  // How far feeding gets before the flag is seen depends on scheduling: the default window holds
  // two items, and one more preparation is tolerated.
  EXPECT_LE(prepared.size(), 3u);
  // After the interruption, start() turns new work down by returning false.
  EXPECT_FALSE(run.start([] { return 99; }));
}

}  // namespace
}  // namespace zib::handler_common
