#pragma once
// Runs the built executable with its standard error on a pseudo-terminal
// (as a person at a terminal sees it) and its standard output on a pipe
// (as a script reads it), and hands back both.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zib::kelmor::handler::testing {

struct TerminalRun {
  int exit_code = -1;
  std::string terminal;  // what standard error drew
  std::string stdout_data;
};

inline TerminalRun run_on_terminal(const std::filesystem::path& executable, const std::vector<std::string>& args,
                                   const std::vector<std::pair<std::string, std::optional<std::string>>>& env) {
  TerminalRun result;
  // Everything the child needs is made before the fork: the test process
  // runs threads, so the child only calls what is safe after a fork.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : env) replaced |= key == name;
    if (!replaced) environment.push_back(text);
  }
  for (const auto& [key, value] : env) {
    if (value) environment.push_back(key + "=" + *value);
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = executable.string();
  std::vector<std::string> copies = args;
  std::vector<char*> argv = {program.data()};
  for (auto& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out_pipe[2];
  if (::pipe(out_pipe) != 0) return result;
  int terminal = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 120;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return result;
  if (child == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, STDIN_FILENO);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  // Read both until the child has closed them; a generous deadline guards
  // against a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  bool terminal_open = true;
  bool out_open = true;
  char buffer[4096];
  while ((terminal_open || out_open) && std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2] = {{terminal_open ? terminal : -1, POLLIN, 0}, {out_open ? out_pipe[0] : -1, POLLIN, 0}};
    if (::poll(fds, 2, 500) < 0 && errno != EINTR) break;
    if (terminal_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n > 0) {
        result.terminal.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        terminal_open = false;  // EIO once the child's side is closed
      }
    }
    if (out_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
      if (n > 0) {
        result.stdout_data.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        out_open = false;
      }
    }
  }
  if (terminal_open || out_open) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(terminal);
  ::close(out_pipe[0]);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace zib::kelmor::handler::testing
