/*
 * Formats a listener address and checks that it is the loopback address.
 */
#include "mcp/socket_address.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace zib::mcp {

std::string format_socket_address(const McpSocketAddress& address) {
  return address.ip + ":" + std::to_string(address.port);
}

platform::Expected<void, platform::IoError> require_loopback_v4(const McpSocketAddress& address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, address.ip.c_str(), &parsed) == 1 &&
      ntohl(parsed.s_addr) == INADDR_LOOPBACK) {
    return {};
  }
  return platform::Unexpected(
      platform::IoError{platform::IoErrorKind::InvalidInput, "MCP SSE only supports 127.0.0.1"});
}

}  // namespace zib::mcp
