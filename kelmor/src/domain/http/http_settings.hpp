#pragma once

// The HTTP settings of a drive client and of the OAuth clients beside it,
// with the defaults that absent values take.

#include <cstdint>
#include <optional>
#include <string>

namespace zib::kelmor::domain {

inline constexpr std::uint64_t kDefaultRequestTimeoutSeconds = 300;
inline constexpr std::uint64_t kDefaultConnectTimeoutSeconds = 10;
inline constexpr std::uint64_t kDefaultMaxConnections = 100;
inline constexpr std::uint32_t kDefaultMaxRetryCount = 3;

// HTTP settings of a drive client and of its token manager; absent values
// take the clients' defaults.
struct KelmorHttpSettings {
  std::optional<std::uint64_t> request_timeout;  // seconds
  std::optional<std::uint64_t> connect_timeout;  // seconds
  std::optional<std::uint64_t> max_connections;
  std::optional<std::uint32_t> max_retry_count;
  // The run's product name for the User-Agent (blank: the umbrella's).
  std::string user_agent_name;
  bool operator==(const KelmorHttpSettings&) const = default;
};

}  // namespace zib::kelmor::domain
