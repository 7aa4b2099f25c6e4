#pragma once

// MCP over HTTP and server-sent events on the loopback address: a client
// opens the event stream at /sse, learns there where to post (the
// "endpoint" event, /message?sessionId=...), posts its messages to
// /message (answered 202 at once) and receives every answer on its stream.
// Every request must pass the check of http_security.hpp with the bearer
// token that the start-up banner shows once on standard error.

#include "mcp/server.hpp"
#include "mcp/socket_address.hpp"
#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::mcp {

// Binds the address (127.0.0.1 only; port 0 picks a free port), prints
//   MCP SSE listening on http://127.0.0.1:<port>/sse
//   Authorization: Bearer <token>
// on standard error and serves until Ctrl-C (or SIGTERM) or until the HTTP
// server fails. A message body may hold 8 MiB; a session may have 32 tool
// calls waiting for one of the 16 workers (more are refused with -32000),
// and a stream that falls too far behind its events is closed.
// On Ctrl-C the listener stops, the streams are closed, tool calls that
// have not started are dropped and running ones are finished; the result is
// then success. SIGTERM, or a second Ctrl-C, stops at once instead: the
// children of running tool calls are killed and the calls are not awaited.
platform::Expected<void, platform::IoError> serve_mcp_sse(const McpServerHandler& handler,
                                                          const McpSocketAddress& address);

}  // namespace zib::mcp
