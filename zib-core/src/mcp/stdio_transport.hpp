#pragma once

// MCP over standard input and output: one JSON-RPC message per line. The
// session ends when the client closes standard input.

#include "mcp/server.hpp"
#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::mcp {

// Serves one session on the process's standard input and output. While it
// runs, standard output carries protocol messages only: anything else the
// process writes there is sent to standard error instead. Tool calls still
// running when input ends are finished and answered before it returns. An
// input that ends before the client's initialize is an error.
platform::Expected<void, platform::IoError> serve_mcp_stdio(const McpServerHandler& handler);

// The same session over two open descriptors.
platform::Expected<void, platform::IoError> serve_mcp_stream(const McpServerHandler& handler,
                                                             int input_fd, int output_fd);

}  // namespace zib::mcp
