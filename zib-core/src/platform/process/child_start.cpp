#include "platform/process/child_start.hpp"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace zib::platform::process_detail {
namespace {

[[noreturn]] void report_and_exit(int report_fd, StartFailure::Stage stage) noexcept {
  const StartFailure failure{stage, errno};
  [[maybe_unused]] const auto ignored = ::write(report_fd, &failure, sizeof failure);
  ::_exit(127);
}

}  // namespace

[[noreturn]] void become_program(const ChildPlan& plan) noexcept {
  // Handlers of the parent must not run here; a parent that ignores SIGPIPE
  // must not pass that on.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) != 0) continue;
    const bool has_handler = (current.sa_flags & SA_SIGINFO) != 0 ||
                             (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
    if (has_handler || signal_number == SIGPIPE) ::signal(signal_number, SIG_DFL);
  }
  ::setpgid(0, 0);

  ::dup2(plan.stdin_fd, STDIN_FILENO);
  ::dup2(plan.stdout_fd, STDOUT_FILENO);
  ::dup2(plan.stderr_fd, STDERR_FILENO);
  // Every other descriptor, inherited or ours, closes on exec.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < plan.highest_fd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }

  sigset_t nothing;
  sigemptyset(&nothing);
  ::sigprocmask(SIG_SETMASK, &nothing, nullptr);

  if (plan.working_directory != nullptr && ::chdir(plan.working_directory) != 0) {
    report_and_exit(plan.report_fd, StartFailure::ChangeDirectory);
  }
  ::execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
  report_and_exit(plan.report_fd, StartFailure::Exec);
}

std::optional<StartFailure> read_start_failure(int fd) {
  StartFailure failure{};
  auto* bytes = reinterpret_cast<char*>(&failure);
  std::size_t received = 0;
  while (received < sizeof failure) {
    const ssize_t count = ::read(fd, bytes + received, sizeof failure - received);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    received += static_cast<std::size_t>(count);
  }
  if (received != sizeof failure) return std::nullopt;
  return failure;
}

}  // namespace zib::platform::process_detail
