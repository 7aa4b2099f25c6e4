/*
 * Turns the option text into a limiter for the caller to share, with parse_size_text reading the
 * number and unit.
 */
#include "handler_common/bandwidth_limit.hpp"

#include <algorithm>
#include <limits>

#include "handler_common/size_text.hpp"

namespace zib::handler_common {

platform::Expected<std::shared_ptr<platform::RateLimiter>, agent::CliError> build_bandwidth_limiter(
    const std::optional<std::string>& text) {
  // This is a success holding a null pointer, so callers must test the pointer as well as the
  // result.
  if (!text) return std::shared_ptr<platform::RateLimiter>();
  const std::optional<std::uint64_t> bytes = parse_size_text(*text);
  if (!bytes) {
    return platform::Unexpected(
        agent::CliError::validation("invalid bandwidth limit '" + *text + "': expected <number>[B|KB|MB|GB|TB]"));
  }
  const std::uint64_t capped =
      std::min<std::uint64_t>(*bytes, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
  return std::make_shared<platform::RateLimiter>(capped);
}

}  // namespace zib::handler_common
