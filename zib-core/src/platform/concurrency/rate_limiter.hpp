#pragma once

// The bandwidth limiter of one command: a token bucket shared by all its
// transfers. Every chunk of a request or answer body asks for its bytes and
// waits for the delay it is given; the bytes are charged whether or not the
// caller waits, so one budget holds for every transfer of the command.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace zib::platform {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // `bytes_per_second` is both the capacity and the refill rate; the bucket
  // starts empty.
  explicit RateLimiter(std::uint64_t bytes_per_second, Clock::time_point now = Clock::now());

  // Nothing when the bytes may go at once; else how long to wait first. At
  // most a full bucket is charged for one call. The bytes are charged either
  // way; a caller that waits sends afterwards without asking again.
  std::optional<std::chrono::milliseconds> try_acquire(std::uint64_t amount, Clock::time_point now = Clock::now());

  // Pays for `amount` bytes, a bucketful at a time, sleeping each delay, so
  // a chunk larger than the bucket still takes as long as its size needs.
  void acquire(std::uint64_t amount);

  std::uint64_t bytes_per_second() const { return rate_; }

 private:
  std::mutex mutex_;
  // The bucket's level; negative while callers are owed time for bytes
  // they were granted ahead of the refill.
  __int128 tokens_ = 0;
  Clock::time_point last_refill_;
  std::uint64_t capacity_;
  std::uint64_t rate_;
};

}  // namespace zib::platform
