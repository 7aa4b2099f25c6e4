#pragma once

// Texts about the MCP server that the serve describe record shows.

#include <string_view>

namespace zib::kelmor::handler {

// The MCP layer that serves the protocol (the project's own zib_mcp library).
inline constexpr std::string_view kMcpLibraryName = "zib-mcp";

// The serve describe record's transport_matrix; it names kMcpLibraryName.
inline constexpr std::string_view kKelmorServeTransportMatrix =
    "stdio uses stdin/stdout and opens no TCP listener; sse starts a local zib-mcp HTTP/SSE "
    "listener on 127.0.0.1:<port>";

}  // namespace zib::kelmor::handler
