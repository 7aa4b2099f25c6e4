#pragma once

// Breaking off a connection of the fake service from inside its handler,
// before any byte of the answer is written: the client sees a reset (or, if
// the reset cannot be made, an empty reply).

namespace zib::testkit {

// Resets the loopback connection whose local and remote ports are these.
// Returns false when no such connection is open in this process. SIGPIPE
// stays blocked on the calling thread afterwards, so that the HTTP layer's
// later write to the dead socket fails instead of ending the process.
bool reset_loopback_connection(int local_port, int remote_port);

}  // namespace zib::testkit
