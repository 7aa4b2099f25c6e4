#pragma once

// The one retry loop of every storage client. It knows no service: each
// client hands it how to make one attempt (signing it afresh, with a new
// body when the body is a stream), which outcomes are worth another attempt
// and after what wait, and how many attempts it has.
//
// A shutdown request (Ctrl-C) stops every client the same way: an attempt
// begun once a shutdown was requested is the last one, and a wait that a
// shutdown cuts short ends the loop with the outcome in hand. Exchanges in
// flight stop through the HTTP client's cancel token (shutdown_cancel).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/concurrency/shutdown_signal.hpp"

namespace zib::platform {

// What an attempt knows before it is sent.
struct AttemptTurn {
  std::uint32_t index = 0;  // 0 for the first send
  // No attempt follows this one whatever its outcome: its answer is final.
  bool last = false;
};

// How the loop waits and when it stops early. The defaults follow the
// process's shutdown notification; a test may record the waits instead.
struct RetryPacing {
  // Waits `delay`; true when a shutdown request cut the wait short.
  std::function<bool(std::chrono::milliseconds delay)> wait = [](std::chrono::milliseconds delay) {
    return wait_for_shutdown(delay);
  };
  std::function<bool()> stop_requested = [] { return shutdown_requested(); };
};

template <typename Outcome>
struct RetryPlan {
  // Further attempts after the first: at most max_retries + 1 sends.
  std::uint32_t max_retries = 0;
  // Makes (and signs) one attempt.
  std::function<Outcome(const AttemptTurn& turn)> attempt;
  // The wait before another attempt after `outcome`; none ends the loop
  // with it. Asked only when the attempt was not the last.
  std::function<std::optional<std::chrono::milliseconds>(const Outcome& outcome, std::uint32_t index)> retry_delay;
  RetryPacing pacing;
};

// Runs the plan and returns the outcome the loop ended with.
template <typename Outcome>
Outcome run_retry_loop(const RetryPlan<Outcome>& plan) {
  for (std::uint32_t index = 0;; ++index) {
    const AttemptTurn turn{index, index >= plan.max_retries || plan.pacing.stop_requested()};
    Outcome outcome = plan.attempt(turn);
    if (turn.last) return outcome;
    const std::optional<std::chrono::milliseconds> delay = plan.retry_delay(outcome, index);
    if (!delay || plan.pacing.wait(*delay)) return outcome;
  }
}

}  // namespace zib::platform
