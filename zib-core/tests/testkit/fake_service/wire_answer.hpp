#pragma once

// Writes a fake's answer onto the connection of the request it answers, in
// the shapes a test can ask for: whole, cut short by a dropped connection,
// stalled half-way, or in chunks. A Range request gets the asked bytes of
// a successful answer (206 with Content-Range), and HEAD the headers alone.

#include <chrono>
#include <functional>

#include "testkit/fake_service/fake_http_service.hpp"
#include "testkit/fake_service/socket_stream.hpp"
#include "testkit/fake_service/wire_request.hpp"

namespace zib::testkit {

// Sleeps for a stall, returning early when the service stops.
using StallWait = std::function<void(std::chrono::milliseconds)>;

// False when the connection must not carry another request (the answer
// was cut, the client asked to close, or writing failed).
bool write_wire_answer(SocketStream& stream, const WireRequest& request, FakeResponse response,
                       const StallWait& stall);

}  // namespace zib::testkit
