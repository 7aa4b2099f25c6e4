#pragma once

// The bandwidth limiter of a drive command: the token bucket that the
// object-storage side shares (platform/concurrency/rate_limiter.hpp).

#include "platform/concurrency/rate_limiter.hpp"

namespace zib::kelmor::domain {

using RateLimiter = platform::RateLimiter;

}  // namespace zib::kelmor::domain
