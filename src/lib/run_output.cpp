/*
 * Flushes what a run wrote and sorts the outcome into written, reader gone or failed, which
 * settle_plain_output turns into an exit code. ignore_broken_pipe_signal has to run before the
 * first write, since by default SIGPIPE ends the process before EPIPE can be seen.
 */
#include "lib/run_output.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/io/io_error.hpp"

namespace zib::uni {

bool standard_output_reader_gone() {
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) != 0) return false;
  if (!S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode)) return false;
  pollfd probe{STDOUT_FILENO, POLLOUT, 0};
  // A zero timeout makes this a probe that does not wait.
  if (::poll(&probe, 1, 0) < 0) return false;
  return (probe.revents & (POLLERR | POLLHUP)) != 0;
}

OutputSettlement settle_output(std::ostream& out) {
  const bool standard_output = &out == &std::cout;
  // Cleared so that a non-zero value read after the flush does not come from an older call.
  errno = 0;
  out.flush();
  int error_number = errno;
  bool failed = !out.good();
  // C stdio has its own buffer and error flag, so stdout can fail while the C++ stream still looks
  // good.
  if (standard_output && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
    failed = true;
    if (errno != 0) error_number = errno;
  }
  if (!failed) return {};
  if (standard_output && (error_number == EPIPE || standard_output_reader_gone())) {
    return {OutputState::ReaderGone, std::nullopt};
  }
  constexpr std::string_view kWhat = "failed to write to standard output";
  // The stream may have failed in an earlier write whose errno is gone.
  platform::IoError error = error_number != 0 ? platform::io_error_from_errno(error_number, kWhat)
                                              : platform::IoError{platform::IoErrorKind::Other, std::string(kWhat)};
  return {OutputState::Failed, agent::CliError::io(std::move(error))};
}

int settle_plain_output(std::ostream& out, std::ostream& err, int exit_code) {
  OutputSettlement output = settle_output(out);
  if (output.state == OutputState::Written) return exit_code;
  if (output.state == OutputState::ReaderGone) return 0;
  err << agent::fmt_cli_error(*output.error) << '\n';
  err.flush();
  return agent::cli_error_exit_code(*output.error);
}

void ignore_broken_pipe_signal() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace zib::uni
