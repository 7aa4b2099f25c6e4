#pragma once

// IP socket addresses of discovered services, and their weighted choice.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::infra {

struct SocketAddr {
  std::string ip;  // canonical text form, without brackets
  bool ipv6 = false;
  std::uint16_t port = 0;

  // "10.0.0.1:80" or "[::1]:9000".
  std::string to_string() const;
  bool operator==(const SocketAddr&) const = default;
};

struct WeightedAddr {
  SocketAddr address;
  std::uint32_t weight = 10;
};

// An IPv4 or IPv6 address in text form (no name resolution), in canonical form.
std::optional<SocketAddr> parse_ip_address(std::string_view text, std::uint16_t port);
// "1.2.3.4:80" or "[::1]:80".
std::optional<SocketAddr> parse_socket_address(std::string_view text);

// One entry drawn with probability proportional to its weight (0 counts as
// 1, weights summed in 32 bits; the first entry when they cannot form a
// distribution); none for an empty list.
std::optional<SocketAddr> pick_weighted_addr(const std::vector<WeightedAddr>& list);

}  // namespace zib::infra
