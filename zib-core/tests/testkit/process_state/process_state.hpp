#pragma once

// Whether a process a test started (or that a child started) has ended,
// for tests that wait for a process to go.

#include <sys/types.h>

namespace zib::testkit {

// True when the process no longer runs: it is gone, or it has ended and
// nobody reaped it yet (a zombie).
bool process_is_gone(pid_t pid);

}  // namespace zib::testkit
