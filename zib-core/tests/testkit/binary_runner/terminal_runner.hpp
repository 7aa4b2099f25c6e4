#pragma once

// Runs a built executable with standard output, standard error or both on a
// pseudo-terminal of a given size (as a person at a terminal sees it); a
// stream not on the terminal goes to a pipe of its own (as a script reads
// it). Standard input is /dev/null, or the terminal when something is typed.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process/process.hpp"
#include "testkit/pseudo_terminal/pseudo_terminal.hpp"

namespace zib::testkit {

struct TerminalRunOptions {
  // Applied on top of this process's environment: a value sets the
  // variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  bool stdout_on_terminal = true;
  bool stderr_on_terminal = true;
  unsigned short columns = 120;
  unsigned short rows = 24;
  // When set, standard input is the terminal too and this is typed on it,
  // followed by an end of input (as a closed keyboard gives).
  std::optional<std::string> keyboard;
  std::chrono::seconds deadline{90};
};

struct TerminalRun {
  int exit_code = -1;
  std::string terminal;     // what the streams on the terminal drew
  std::string stdout_data;  // standard output when it was a pipe
  std::string stderr_data;  // standard error when it was a pipe
};

namespace terminal_detail {

inline std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& env) {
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
  return environment;
}

// Reads `fd` into `into` when it has something; false once it is closed
// (EIO on a terminal whose other side is gone).
inline bool drain(int fd, short revents, std::string& into) {
  if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0) return true;
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  return n < 0 && errno == EINTR;
}

}  // namespace terminal_detail

// `leading`, then the words of a command line written as for a shell,
// split at blanks (no quoting).
inline std::vector<std::string> command_words(std::vector<std::string> leading, std::string_view command_line) {
  std::vector<std::string> words = std::move(leading);
  std::size_t at = 0;
  while (true) {
    at = command_line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(command_line.find(' ', at), command_line.size());
    words.emplace_back(command_line.substr(at, end - at));
    at = end;
  }
  return words;
}

inline TerminalRun run_on_terminal(const std::filesystem::path& executable,
                                   const std::vector<std::string>& args,
                                   const TerminalRunOptions& options = {}) {
  TerminalRun result;
  // Everything the child needs is made before the fork: the test process
  // may run threads, so the child only calls what is safe after a fork.
  std::vector<std::string> environment = terminal_detail::child_environment(options.env);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = executable.string();
  std::vector<std::string> copies = args;
  std::vector<char*> argv = {program.data()};
  for (auto& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0) return result;
  if (::pipe(err_pipe) != 0) return result;
  auto pty = PseudoTerminal::open(options.columns, options.rows);
  if (!pty) return result;
  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    // A session of its own with the terminal as its controlling terminal
    // and standard streams.
    ::close(pty->controller());
    if (::login_tty(pty->terminal()) != 0) ::_exit(127);
    if (!options.stdout_on_terminal) ::dup2(out_pipe[1], STDOUT_FILENO);
    if (!options.stderr_on_terminal) ::dup2(err_pipe[1], STDERR_FILENO);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[0]);
    ::close(err_pipe[1]);
    if (!options.keyboard) {
      const int null_in = ::open("/dev/null", O_RDONLY);
      ::dup2(null_in, STDIN_FILENO);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  pty->close_terminal();
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  const int terminal = pty->controller();
  if (options.keyboard) {
    // Ctrl-D after the typed lines: the end of input.
    const std::string typed = *options.keyboard + '\x04';
    for (std::size_t at = 0; at < typed.size();) {
      const ssize_t n = ::write(terminal, typed.data() + at, typed.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + options.deadline;
  bool terminal_open = true;
  bool out_open = true;
  bool err_open = true;
  while ((terminal_open || out_open || err_open) && std::chrono::steady_clock::now() < deadline) {
    pollfd fds[3] = {{terminal_open ? terminal : -1, POLLIN, 0},
                     {out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0}};
    if (::poll(fds, 3, 500) < 0 && errno != EINTR) break;
    if (terminal_open) terminal_open = terminal_detail::drain(terminal, fds[0].revents, result.terminal);
    if (out_open) out_open = terminal_detail::drain(out_pipe[0], fds[1].revents, result.stdout_data);
    if (err_open) err_open = terminal_detail::drain(err_pipe[0], fds[2].revents, result.stderr_data);
  }
  if (terminal_open || out_open || err_open) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// A run with both streams on the terminal as a process result: what the
// terminal drew is its standard output.
inline platform::ProcessResult drawn_as_output(const TerminalRun& run) {
  platform::ProcessResult result;
  result.exit_code = run.exit_code;
  result.stdout_data = run.terminal;
  return result;
}

}  // namespace zib::testkit
