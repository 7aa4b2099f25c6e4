#pragma once

// An executor for in-process tests: records every call and answers what
// the test sets up, optionally after waiting on a gate.

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "mcp/executor.hpp"

namespace zib::mcp::testing {

class FakeExecutor : public McpToolExecutor {
 public:
  struct Call {
    std::string name;
    nlohmann::json arguments;
  };

  explicit FakeExecutor(McpToolCallResult answer = McpToolOutcome{{{"ok", true}}, false})
      : answer_(std::move(answer)) {}

  McpToolCallResult call(std::string name, nlohmann::json arguments) override {
    std::unique_lock lock(mutex_);
    calls_.push_back({name, arguments});
    changed_.notify_all();
    if (name == "block") changed_.wait(lock, [this] { return open_; });
    return answer_;
  }

  // Lets every call of the tool "block" go on.
  void open_gate() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

  void wait_for_calls(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return calls_.size() >= count; });
  }

  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  McpToolCallResult answer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
  bool open_ = false;
};

}  // namespace zib::mcp::testing
