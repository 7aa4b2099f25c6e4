#pragma once

// Holds requests inside a fake service's handler until the test lets them
// go, so that a test can act (signal the client) while a request is in
// flight. Share it with the handler through a shared_ptr: handlers may still
// be leaving it after the test opened it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zib::testkit {

class RequestGate {
 public:
  // Called by the handler: marks the arrival and waits until the gate
  // opens (at most `limit`, so a failing test never hangs the service).
  void arrive(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, limit, [&] { return open_; });
  }

  bool arrived() const {
    const std::lock_guard lock(mutex_);
    return arrived_;
  }

  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool arrived_ = false;
  bool open_ = false;
};

}  // namespace zib::testkit
