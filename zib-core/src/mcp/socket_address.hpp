#pragma once

// The address the SSE listener binds: an IPv4 address in dotted form and a
// port (0 lets the system choose one).

#include <cstdint>
#include <string>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::mcp {

inline constexpr std::uint16_t kDefaultMcpSsePort = 8080;

struct McpSocketAddress {
  std::string ip = "127.0.0.1";
  std::uint16_t port = kDefaultMcpSsePort;
};

// "127.0.0.1:8080".
std::string format_socket_address(const McpSocketAddress& address);

// Success only for the IPv4 address 127.0.0.1 (any port); anything else is
// InvalidInput "MCP SSE only supports 127.0.0.1".
platform::Expected<void, platform::IoError> require_loopback_v4(const McpSocketAddress& address);

}  // namespace zib::mcp
