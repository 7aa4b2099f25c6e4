/*
 * Runs a small shell script through run_on_terminal and looks for expected text in the two outputs
 * it hands back, then checks how command_words splits a line. Each table case differs only in its
 * options and is matched by substring, so other terminal output around the text does no harm.
 */
#include "testkit/binary_runner/terminal_runner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib::testkit {
namespace {

// Which streams are terminals, the terminal's size and what is typed, as a
// shell run on the terminal reports them.
TEST(TerminalRunner, StreamsSizeAndKeyboard) {
  // The script reports on its streams through standard error, so those lines still reach the
  // terminal when standard output is piped. The typed lines and end-of-input go to standard output
  // and show where that stream leads.
  const std::string probe =
      "for fd in 0 1 2; do if [ -t $fd ]; then echo \"$fd:tty\" >&2; else echo \"$fd:not-tty\" >&2; fi; done; "
      "stty size >&2 </dev/tty; "
      "while IFS= read -r line; do echo \"typed:$line\"; done; echo end-of-input";
  struct Case {
    std::string name;
    TerminalRunOptions options;
    std::vector<std::string> on_terminal, on_stdout;
  };
  TerminalRunOptions keyboard;
  keyboard.keyboard = "yes\nno\n";
  keyboard.columns = 200;
  keyboard.rows = 30;
  TerminalRunOptions stdout_piped;
  stdout_piped.stdout_on_terminal = false;
  // stty prints rows before columns, so 30 rows and 200 columns read as "30 200".
  const std::vector<Case> cases = {
      {"defaults", {}, {"0:not-tty", "1:tty", "2:tty", "24 120", "end-of-input"}, {}},
      {"typed", keyboard, {"0:tty", "1:tty", "2:tty", "30 200", "typed:yes", "typed:no", "end-of-input"}, {}},
      {"standard output piped", stdout_piped, {"0:not-tty", "1:not-tty", "2:tty", "24 120"}, {"end-of-input"}},
  };
  for (const auto& c : cases) {
    const auto run = run_on_terminal("/bin/sh", {"-c", probe}, c.options);
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.terminal;
    for (const auto& text : c.on_terminal) {
      EXPECT_NE(run.terminal.find(text), std::string::npos) << c.name << ": " << text << "\n" << run.terminal;
    }
    for (const auto& text : c.on_stdout) {
      EXPECT_NE(run.stdout_data.find(text), std::string::npos) << c.name << ": " << text << "\n" << run.stdout_data;
    }
  }
}

TEST(TerminalRunner, CommandWordsFollowTheLeadingOnes) {
  // The double space and the trailing space must not yield empty words.
  EXPECT_EQ(command_words({"-o", "json"}, "rm  kelmor://i1/s1/a.txt --force "),
            (std::vector<std::string>{"-o", "json", "rm", "kelmor://i1/s1/a.txt", "--force"}));
  EXPECT_EQ(command_words({}, ""), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace zib::testkit
