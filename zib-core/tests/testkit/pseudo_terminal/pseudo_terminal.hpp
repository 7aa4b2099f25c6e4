#pragma once

// A pseudo-terminal of a given size: the side a program (or a test's own
// standard streams) takes for a person's terminal, and the side the test
// reads what was drawn from and types on.

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace zib::testkit {

class PseudoTerminal {
 public:
  // nullopt when the system has no pseudo-terminal to give. Neither side
  // is inherited by a program started meanwhile.
  static std::optional<PseudoTerminal> open(unsigned short columns = 120, unsigned short rows = 24) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    int controller = -1;
    int terminal = -1;
    if (::openpty(&controller, &terminal, nullptr, nullptr, &size) != 0) return std::nullopt;
    ::fcntl(controller, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    return PseudoTerminal(controller, terminal);
  }

  PseudoTerminal(PseudoTerminal&& other) noexcept
      : controller_(std::exchange(other.controller_, -1)), terminal_(std::exchange(other.terminal_, -1)) {}
  PseudoTerminal& operator=(PseudoTerminal&&) = delete;
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal() {
    close_terminal();
    if (controller_ >= 0) ::close(controller_);
  }

  // Where the test reads what the terminal drew and writes what is typed.
  int controller() const { return controller_; }
  // The terminal itself, as a program sees it.
  int terminal() const { return terminal_; }
  // Once a child holds the terminal, the test lets go of its own copy, so
  // that reading the controller side ends when the child's side is closed.
  void close_terminal() {
    if (terminal_ >= 0) ::close(terminal_);
    terminal_ = -1;
  }

 private:
  PseudoTerminal(int controller, int terminal) : controller_(controller), terminal_(terminal) {}

  int controller_;
  int terminal_;
};

}  // namespace zib::testkit
