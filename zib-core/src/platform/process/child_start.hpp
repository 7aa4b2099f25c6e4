#pragma once

// The child's side of starting a program. Between vfork and exec the child
// runs in the parent's memory: it may only make async-signal-safe calls and
// must write nothing the parent owns, so everything it needs is prepared
// before the start.

#include <optional>
#include <string>
#include <vector>

namespace zib::platform::process_detail {

// What the child reports through its start pipe when it cannot become the
// program. Nothing arrives when exec succeeds: the pipe closes on exec.
struct StartFailure {
  enum Stage : int { ChangeDirectory = 1, Exec = 2 } stage;
  int error;
};

// Everything the child needs: the resolved program, the argument and
// environment arrays (NULL-terminated), and the descriptors to put in place.
// All descriptors are close-on-exec and above 2.
struct ChildPlan {
  std::string program;
  std::vector<char*> argv;
  std::vector<std::string> environment;
  std::vector<char*> envp;
  const char* working_directory = nullptr;
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
  int report_fd = -1;
  int highest_fd = 1024;
};

// Runs in the child: resets signal handlers, starts a process group of its
// own, puts the standard streams in place, marks every other descriptor
// close-on-exec, changes folder and execs. On failure it writes a
// StartFailure to `report_fd` and exits with 127.
[[noreturn]] void become_program(const ChildPlan& plan) noexcept;

// Reads the child's report until the pipe closes; nullopt when exec worked.
std::optional<StartFailure> read_start_failure(int fd);

}  // namespace zib::platform::process_detail
