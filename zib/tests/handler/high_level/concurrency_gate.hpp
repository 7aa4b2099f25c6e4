#pragma once

// A gate for counting how many requests a client sends at once.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace zib::jovzib::object_cli_test {

// Holds each request until `opens_at` of them are in flight together (or a
// generous deadline passed), then stays open, and remembers the most ever in
// flight. A client that sends one request at a time never opens it.
class ConcurrencyGate {
 public:
  explicit ConcurrencyGate(std::size_t opens_at) : opens_at_(opens_at) {}

  void pass() {
    std::unique_lock lock(mutex_);
    ++in_flight_;
    most_ = std::max(most_, in_flight_);
    if (in_flight_ >= opens_at_) open_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
    open_ = true;
    --in_flight_;
  }

  std::size_t most_in_flight() const {
    std::lock_guard lock(mutex_);
    return most_;
  }

 private:
  const std::size_t opens_at_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t in_flight_ = 0;
  std::size_t most_ = 0;
  bool open_ = false;
};

}  // namespace zib::jovzib::object_cli_test
