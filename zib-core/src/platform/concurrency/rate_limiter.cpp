#include "platform/concurrency/rate_limiter.hpp"

#include <algorithm>
#include <thread>

namespace zib::platform {
namespace {

constexpr std::chrono::milliseconds kMinimumWait{10};

}  // namespace

RateLimiter::RateLimiter(std::uint64_t bytes_per_second, Clock::time_point now)
    : last_refill_(now), capacity_(bytes_per_second), rate_(bytes_per_second) {}

std::optional<std::chrono::milliseconds> RateLimiter::try_acquire(std::uint64_t amount, Clock::time_point now) {
  if (capacity_ == 0 || amount == 0 || rate_ == 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  const __int128 need = std::min(amount, capacity_);
  if (now < last_refill_) now = last_refill_;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_refill_).count();
  const __int128 refill = static_cast<__int128>(elapsed) * rate_ / 1000;
  // One byte more on every call, as the bucket has always granted.
  tokens_ = std::min<__int128>(capacity_, tokens_ + refill + 1);
  last_refill_ = now;
  tokens_ -= need;
  if (tokens_ >= 0) return std::nullopt;
  // The caller is charged now and waits until the bucket has earned back
  // what it owes, so waiting callers share the one budget.
  const __int128 owed = -tokens_;
  const __int128 wait_ms = (owed * 1000 + rate_ - 1) / rate_;
  const __int128 capped = std::min<__int128>(wait_ms, static_cast<__int128>(INT64_MAX));
  return std::max(kMinimumWait, std::chrono::milliseconds(static_cast<std::int64_t>(capped)));
}

void RateLimiter::acquire(std::uint64_t amount) {
  if (capacity_ == 0 || rate_ == 0) return;
  while (amount > 0) {
    const std::uint64_t piece = std::min(amount, capacity_);
    if (auto wait = try_acquire(piece)) std::this_thread::sleep_for(*wait);
    amount -= piece;
  }
}

}  // namespace zib::platform
