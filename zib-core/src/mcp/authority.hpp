#pragma once

// The authority part of a URI ("host", "host:port", "[v6]:port"), as the
// Host and Origin headers carry it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib::mcp {

struct Authority {
  // As written; an IPv6 literal keeps its brackets.
  std::string host;
  std::optional<std::uint16_t> port;
};

// nullopt when the text is no authority: characters a URI authority cannot
// hold, user information ("@"), a stray ":" or a port above 65535. An empty
// port ("host:") counts as no port.
std::optional<Authority> parse_authority(std::string_view text);

}  // namespace zib::mcp
