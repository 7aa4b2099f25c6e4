#include "platform/http_retry/retry_loop.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib::platform {
namespace {

using std::chrono::milliseconds;

// Each attempt answers with the next scripted outcome ("retry" asks for
// another attempt); the loop's waits and the turns it hands out are kept.
struct Script {
  std::vector<std::string> answers;
  std::vector<AttemptTurn> turns;
  std::vector<milliseconds> waits;
  bool interrupt_waits = false;
  int stop_after_attempts = -1;  // stop_requested once this many were sent

  RetryPlan<std::string> plan(std::uint32_t retries) {
    RetryPlan<std::string> plan;
    plan.max_retries = retries;
    plan.attempt = [this](const AttemptTurn& turn) {
      turns.push_back(turn);
      return answers.at(turn.index);
    };
    plan.retry_delay = [](const std::string& outcome, std::uint32_t index) -> std::optional<milliseconds> {
      if (outcome != "retry") return std::nullopt;
      return milliseconds(100 * (index + 1));
    };
    plan.pacing.wait = [this](milliseconds delay) {
      waits.push_back(delay);
      return interrupt_waits;
    };
    plan.pacing.stop_requested = [this] {
      return stop_after_attempts >= 0 && static_cast<int>(turns.size()) >= stop_after_attempts;
    };
    return plan;
  }
};

TEST(RetryLoop, AttemptsWaitsAndTheOutcomeItEndsWith) {
  struct Case {
    const char* name;
    std::uint32_t retries;
    std::vector<std::string> answers;
    bool interrupt_waits;
    int stop_after_attempts;
    std::string outcome;
    std::size_t attempts;
    std::vector<milliseconds> waits;
    bool final_turn_last;  // whether the loop told its final attempt so
  };
  const Case cases[] = {
      {"first answer final", 3, {"ok"}, false, -1, "ok", 1, {}, false},
      {"retried until it works", 3, {"retry", "retry", "ok"}, false, -1, "ok", 3, {milliseconds(100), milliseconds(200)}, false},
      {"budget spent: the last outcome stands", 2, {"retry", "retry", "retry", "ok"}, false, -1, "retry", 3,
       {milliseconds(100), milliseconds(200)}, true},
      {"no retries at all", 0, {"retry", "ok"}, false, -1, "retry", 1, {}, true},
      {"a cut wait ends with the outcome in hand", 3, {"retry", "ok"}, true, -1, "retry", 1, {milliseconds(100)}, false},
      {"stop before the second attempt makes it the last", 3, {"retry", "retry", "ok"}, false, 1, "retry", 2,
       {milliseconds(100)}, true},
      {"stop before the first attempt: sent once, no wait", 3, {"retry", "ok"}, false, 0, "retry", 1, {}, true},
  };
  for (const Case& c : cases) {
    Script script{c.answers, {}, {}, c.interrupt_waits, c.stop_after_attempts};
    EXPECT_EQ(run_retry_loop(script.plan(c.retries)), c.outcome) << c.name;
    EXPECT_EQ(script.turns.size(), c.attempts) << c.name;
    EXPECT_EQ(script.waits, c.waits) << c.name;
    for (std::size_t i = 0; i < script.turns.size(); ++i) {
      EXPECT_EQ(script.turns[i].index, i) << c.name;
      EXPECT_EQ(script.turns[i].last, i + 1 == script.turns.size() && c.final_turn_last) << c.name << " turn " << i;
    }
  }
}

}  // namespace
}  // namespace zib::platform
