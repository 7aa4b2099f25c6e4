#pragma once

// The bandwidth limit of a transfer command: its option text read as bytes
// per second, and the one limiter that all transfers of the command share.

#include <memory>
#include <optional>
#include <string>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/concurrency/rate_limiter.hpp"

namespace zib::handler_common {

// None without a text; a limiter of that many bytes per second (at most
// 2^63 - 1) for a size ("1MB": 1,048,576); else the validation error
// "invalid bandwidth limit '{}': expected <number>[B|KB|MB|GB|TB]".
platform::Expected<std::shared_ptr<platform::RateLimiter>, agent::CliError> build_bandwidth_limiter(
    const std::optional<std::string>& text);

}  // namespace zib::handler_common
