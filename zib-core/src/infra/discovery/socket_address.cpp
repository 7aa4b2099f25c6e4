#include "infra/discovery/socket_address.hpp"

#include <arpa/inet.h>
#include <random>

#include "infra/discovery/text_values.hpp"

namespace zib::infra {

std::string SocketAddr::to_string() const {
  return (ipv6 ? "[" + ip + "]" : ip) + ":" + std::to_string(port);
}

std::optional<SocketAddr> parse_ip_address(std::string_view text, std::uint16_t port) {
  const std::string copy(text);
  char buffer[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  if (inet_pton(AF_INET, copy.c_str(), &v4) == 1 && inet_ntop(AF_INET, &v4, buffer, sizeof buffer) != nullptr) {
    return SocketAddr{buffer, false, port};
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, copy.c_str(), &v6) == 1 && inet_ntop(AF_INET6, &v6, buffer, sizeof buffer) != nullptr) {
    return SocketAddr{buffer, true, port};
  }
  return std::nullopt;
}

std::optional<SocketAddr> parse_socket_address(std::string_view text) {
  std::string_view host;
  std::string_view port;
  if (text.starts_with('[')) {
    const auto close = text.find("]:");
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    if (host.find(':') == std::string_view::npos) return std::nullopt;
  } else {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (port.empty() || port.front() == '+') return std::nullopt;
  const auto number = parse_unsigned(port, 65535);
  if (!number) return std::nullopt;
  auto address = parse_ip_address(host, static_cast<std::uint16_t>(*number));
  if (!address || address->ipv6 != text.starts_with('[')) return std::nullopt;
  return address;
}

std::optional<SocketAddr> pick_weighted_addr(const std::vector<WeightedAddr>& list) {
  if (list.empty()) return std::nullopt;
  std::uint32_t total = 0;
  for (const auto& entry : list) total += entry.weight == 0 ? 1u : entry.weight;  // wraps like 32-bit sums
  if (total == 0) return list.front().address;
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::uint32_t> draw(0, total - 1);
  std::uint32_t ticket = draw(generator);
  for (const auto& entry : list) {
    const std::uint32_t weight = entry.weight == 0 ? 1u : entry.weight;
    if (ticket < weight) return entry.address;
    ticket -= weight;
  }
  return list.front().address;
}

}  // namespace zib::infra
