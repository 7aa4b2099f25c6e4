#include "platform/concurrency/shutdown_signal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <thread>
#include <utility>

namespace zib::platform {
namespace {

using namespace std::chrono_literals;

// The handlers are process-wide and cannot be taken back, so every case runs
// in a fresh process of its own.
class ShutdownSignal : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Exits 0 when a raised `signal_number` turns into a shutdown request.
[[noreturn]] void expect_notification(int signal_number) {
  auto fail = [](int code) { std::_Exit(code); };
  if (!install_shutdown_handlers()) fail(1);
  if (!install_shutdown_handlers()) fail(2);  // a second install is harmless
  const auto token = shutdown_token();
  if (shutdown_requested() || token.is_cancelled()) fail(3);
  if (wait_for_shutdown(20ms)) fail(4);

  // A thread already waiting is woken too.
  bool waiter_saw_it = false;
  std::atomic<bool> waiting{false};
  std::thread waiter([&] {
    waiting.store(true);
    waiter_saw_it = wait_for_shutdown(5s);
  });
  while (!waiting.load()) std::this_thread::yield();
  std::raise(signal_number);
  waiter.join();
  if (!waiter_saw_it) fail(5);
  if (!shutdown_requested()) fail(6);
  if (!token.is_cancelled() || !shutdown_token().is_cancelled()) fail(7);
  if (!wait_for_shutdown(0ms)) fail(8);
  std::_Exit(0);
}

TEST_F(ShutdownSignal, CtrlCBecomesANotification) {
  EXPECT_EXIT(expect_notification(SIGINT), ::testing::ExitedWithCode(0), "");
}

TEST_F(ShutdownSignal, TerminationBecomesANotification) {
  EXPECT_EXIT(expect_notification(SIGTERM), ::testing::ExitedWithCode(0), "");
}

// Exits 0 when `signals`, raised in order, first ask to wind down and only
// the last one asks to stop at once.
[[noreturn]] void expect_forced_after(std::initializer_list<int> signals) {
  auto fail = [](int code) { std::_Exit(code); };
  if (!install_shutdown_handlers()) fail(1);
  const auto forced = forced_shutdown_token();
  int raised = 0;
  for (const int signal_number : signals) {
    if (forced_shutdown_requested() || forced.is_cancelled()) fail(2);
    std::raise(signal_number);
    ++raised;
    if (!wait_for_shutdown(5s)) fail(3);
    // The watcher thread turns the signal into state; give it the time it needs.
    for (int i = 0; i < 500 && raised == static_cast<int>(signals.size()) &&
                    !forced_shutdown_requested();
         ++i) {
      std::this_thread::sleep_for(10ms);
    }
  }
  if (!forced_shutdown_requested() || !forced.is_cancelled()) fail(4);
  std::_Exit(0);
}

TEST_F(ShutdownSignal, TerminationAsksToStopAtOnce) {
  EXPECT_EXIT(expect_forced_after({SIGTERM}), ::testing::ExitedWithCode(0), "");
}

TEST_F(ShutdownSignal, ASecondCtrlCAsksToStopAtOnce) {
  EXPECT_EXIT(expect_forced_after({SIGINT, SIGINT}), ::testing::ExitedWithCode(0), "");
}

// Exits 0 when the first of `signals` is no repeat and the second is one.
[[noreturn]] void expect_repeat_on_second(int first, int second) {
  auto fail = [](int code) { std::_Exit(code); };
  if (!install_shutdown_handlers()) fail(1);
  std::raise(first);
  if (!wait_for_shutdown(5s)) fail(2);
  if (wait_for_repeated_shutdown(0ms) || wait_for_repeated_shutdown(20ms)) fail(3);
  bool waiter_saw_it = false;
  std::atomic<bool> waiting{false};
  std::thread waiter([&] {
    waiting.store(true);
    waiter_saw_it = wait_for_repeated_shutdown(5s);
  });
  while (!waiting.load()) std::this_thread::yield();
  std::raise(second);
  waiter.join();
  if (!waiter_saw_it || !wait_for_repeated_shutdown(0ms)) fail(4);
  std::_Exit(0);
}

TEST_F(ShutdownSignal, ASecondSignalOfEitherKindIsARepeat) {
  for (const auto& [first, second] : {std::pair{SIGINT, SIGINT}, std::pair{SIGTERM, SIGINT}, std::pair{SIGINT, SIGTERM}}) {
    EXPECT_EXIT(expect_repeat_on_second(first, second), ::testing::ExitedWithCode(0), "")
        << first << " then " << second;
  }
}

TEST_F(ShutdownSignal, WithoutHandlersCtrlCStillEndsTheProcess) {
  EXPECT_EXIT(std::raise(SIGINT), ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace zib::platform
