// The bandwidth limiter: one budget for every transfer of a command.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/concurrency/rate_limiter.hpp"

namespace zib::platform {
namespace {

using Clock = RateLimiter::Clock;
using std::chrono::milliseconds;

TEST(RateLimiter, WaitsForTheMissingBytes) {
  const Clock::time_point start = Clock::now();
  RateLimiter limiter(1000, start);
  // The fresh bucket holds the one byte every call adds.
  EXPECT_EQ(limiter.try_acquire(500, start), milliseconds(499));
  // The first caller was charged while it waited, so the next one waits its
  // own share instead of passing on the first one's refill.
  EXPECT_EQ(limiter.try_acquire(500, start + milliseconds(499)), milliseconds(499));
  EXPECT_FALSE(limiter.try_acquire(1, start + milliseconds(2000)).has_value());
}

TEST(RateLimiter, EdgeCases) {
  const Clock::time_point start = Clock::now();
  RateLimiter big(1000, start);
  // More than the capacity waits as if asking for the capacity.
  EXPECT_EQ(big.try_acquire(5000, start), milliseconds(999));
  RateLimiter small(100000, start);
  EXPECT_EQ(small.try_acquire(2, start), milliseconds(10));  // at least 10 ms
  RateLimiter off(0, start);
  EXPECT_FALSE(off.try_acquire(1 << 20, start).has_value());
  RateLimiter any(1000, start);
  EXPECT_FALSE(any.try_acquire(0, start).has_value());
}

TEST(RateLimiter, AChunkLargerThanTheBucketPaysForAllItsBytes) {
  RateLimiter limiter(20'000);
  const auto start = Clock::now();
  limiter.acquire(30'000);
  // 30 kB at 20 kB/s: a second and a half, not the one second of a bucket.
  EXPECT_GE(std::chrono::duration_cast<milliseconds>(Clock::now() - start), milliseconds(1400));
}

TEST(RateLimiter, ConcurrentTransfersShareOneBudget) {
  constexpr std::uint64_t kRate = 200'000;  // bytes per second
  constexpr std::uint64_t kChunk = 10'000;
  constexpr int kThreads = 4;
  constexpr int kRequests = 10;
  RateLimiter limiter(kRate);
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRequests; ++i) limiter.acquire(kChunk);
    });
  }
  for (auto& thread : threads) thread.join();
  const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  // 400 kB at 200 kB/s take two seconds; only a lower bound is checked, with
  // room for the bucket's rounding.
  EXPECT_GE(elapsed, milliseconds(1700));
}

}  // namespace
}  // namespace zib::platform
