/*
 * Carries a signal from its handler to ordinary threads. The handler writes the signal number into
 * a pipe; the watcher thread reads it, updates the shared state under its mutex, cancels the
 * tokens and wakes the waiters. The handler itself touches neither the mutex nor the condition
 * variable, because those are not async-signal-safe.
 */
#include "platform/concurrency/shutdown_signal.hpp"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace zib::platform {
namespace {

struct ShutdownState {
  std::mutex mutex;
  std::condition_variable requested_changed;
  bool requested = false;
  bool forced = false;
  int signals = 0;  // shutdown signals received
  bool installed = false;
  CancellationToken token;
  CancellationToken forced_token;
};

// Never destroyed: the watcher thread and signal handlers may outlive
// static destruction at exit.
ShutdownState& state() {
  static auto* shared = new ShutdownState;
  return *shared;
}

std::atomic<int> signal_pipe_write_end{-1};
// A handler can interrupt a thread at any point, so its load must not depend on a lock that thread
// might hold.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_shutdown_signal(int signal_number) {
  // write() may change errno, and the interrupted code must find its own value afterwards.
  const int saved_errno = errno;
  const int fd = signal_pipe_write_end.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const char byte = static_cast<char>(signal_number);
    [[maybe_unused]] const auto ignored = ::write(fd, &byte, 1);
  }
  errno = saved_errno;
}

// SIGTERM, or Ctrl-C once a shutdown is already under way, asks to stop at
// once.
void mark_requested(int signal_number) {
  auto& shared = state();
  bool forced = false;
  {
    std::lock_guard lock(shared.mutex);
    // Reads requested before the next line sets it. A first SIGINT gives false and a second gives
    // true; a first SIGTERM gives true at once, with signals only at 1.
    forced = signal_number == SIGTERM || shared.requested;
    shared.requested = true;
    ++shared.signals;
    if (forced) shared.forced = true;
  }
  // Cancelled after the state is set, so code that sees this token cancelled by a signal also
  // finds requested true.
  shared.token.cancel();
  if (forced) shared.forced_token.cancel();
  shared.requested_changed.notify_all();
}

void watch_signal_pipe(int read_end) {
  for (;;) {
    char byte = 0;
    const ssize_t count = ::read(read_end, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    mark_requested(static_cast<unsigned char>(byte));
  }
}

Expected<void, IoError> handle_signal(int signal_number, const char* name) {
  struct sigaction action {};
  action.sa_handler = on_shutdown_signal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  if (::sigaction(signal_number, &action, nullptr) != 0) {
    return Unexpected(io_error_from_errno(errno, std::string("install handler for ") + name));
  }
  return {};
}

}  // namespace

Expected<void, IoError> install_shutdown_handlers() {
  auto& shared = state();
  std::lock_guard lock(shared.mutex);
  if (shared.installed) return {};

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Unexpected(io_error_from_errno(errno, "create signal pipe"));
  // A full pipe must never block a handler; the watcher's end stays blocking.
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  try {
    std::thread(watch_signal_pipe, fds[0]).detach();
  } catch (const std::system_error& error) {
    ::close(fds[0]);
    ::close(fds[1]);
    return Unexpected(IoError{IoErrorKind::Other, std::string("start signal watcher: ") + error.what()});
  }
  // Stored before the handlers go in, since a handler that found -1 here would drop its signal.
  signal_pipe_write_end.store(fds[1]);
  if (auto handled = handle_signal(SIGINT, "SIGINT"); !handled) return handled;
  if (auto handled = handle_signal(SIGTERM, "SIGTERM"); !handled) return handled;
  // Set last, so a call that failed on the way is not taken as done by the next one.
  shared.installed = true;
  return {};
}

bool shutdown_requested() {
  auto& shared = state();
  std::lock_guard lock(shared.mutex);
  return shared.requested;
}

bool wait_for_shutdown(std::chrono::milliseconds timeout) {
  auto& shared = state();
  std::unique_lock lock(shared.mutex);
  return shared.requested_changed.wait_for(lock, timeout, [&] { return shared.requested; });
}

CancellationToken shutdown_token() { return state().token; }

bool forced_shutdown_requested() {
  auto& shared = state();
  std::lock_guard lock(shared.mutex);
  return shared.forced;
}

CancellationToken forced_shutdown_token() { return state().forced_token; }

bool wait_for_repeated_shutdown(std::chrono::milliseconds timeout) {
  auto& shared = state();
  std::unique_lock lock(shared.mutex);
  // Counts signals rather than testing forced: a single SIGTERM sets forced but does not satisfy
  // this wait.
  return shared.requested_changed.wait_for(lock, timeout, [&] { return shared.signals >= 2; });
}

}  // namespace zib::platform
