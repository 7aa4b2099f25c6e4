#pragma once

// Ctrl-C (SIGINT) and SIGTERM as a notification instead of the end of the
// process. After install_shutdown_handlers() the process no longer ends on
// these signals by itself: whoever installs them must watch for the request
// and wind down. The handlers only write a byte to a pipe; a watcher thread
// turns that into the state below.

#include <chrono>

#include "platform/base/expected.hpp"
#include "platform/concurrency/cancellation_token.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Installs the handlers and starts the watcher, once per process; later
// calls succeed without doing anything.
Expected<void, IoError> install_shutdown_handlers();

// Whether a shutdown signal has arrived since the handlers were installed.
bool shutdown_requested();

// Waits until a shutdown is requested or `timeout` passes; true when one
// was requested.
bool wait_for_shutdown(std::chrono::milliseconds timeout);

// A token that is cancelled when a shutdown is requested; the same flag on
// every call.
CancellationToken shutdown_token();

// Whether the process was asked to stop at once instead of winding down:
// by SIGTERM, or by a second Ctrl-C after the first. Such a request is also
// a shutdown request.
bool forced_shutdown_requested();

// A token that is cancelled when a forced shutdown is requested; the same
// flag on every call.
CancellationToken forced_shutdown_token();

// Waits until a second shutdown signal arrives or `timeout` passes; true
// when one arrived.
bool wait_for_repeated_shutdown(std::chrono::milliseconds timeout);

}  // namespace zib::platform
