/*
 * Runs real child processes through run_mcp_tool_command and checks what comes back. A command
 * that starts and ends gives an outcome whose JSON value holds its label, arguments, exit code and
 * both outputs, even when it exits with a failure. A timeout or a program that cannot start gives
 * an error text instead. Scripts go through the shell helper, so these tests need /bin/sh and the
 * usual Unix tools.
 */
#include "mcp/command_tool.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testkit/process_state/process_state.hpp"

namespace zib::mcp {
namespace {

// The script travels as one argument after -c, so only the child shell interprets its quotes. The
// command field is just the label that results and messages show; what runs is the program.
McpCommandRun shell(std::string script, std::chrono::seconds timeout = kMcpToolCommandTimeout) {
  McpCommandRun run;
  run.command = "zib cp";
  run.program = "/bin/sh";
  run.args = {"-c", std::move(script)};
  run.timeout = timeout;
  return run;
}

TEST(RunMcpToolCommandTest, CollectsExitCodeAndBothOutputs) {
  const struct {
    const char* script;
    int exit_code;
    const char* out;
    const char* err;
  } cases[] = {
      {"printf 'listed'; printf 'note' >&2", 0, "listed", "note"},
      {"printf 'partial'; exit 3", 3, "partial", ""},
      // Standard input is closed to the child: it reads end of file at once.
      {"cat; printf done", 0, "done", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto run = shell(c.script);
    const auto outcome = run_mcp_tool_command(run);
    ASSERT_TRUE(outcome) << outcome.error();
    // A nonzero exit marks the outcome as an error but keeps the output: "exit 3" still reports
    // "partial".
    EXPECT_EQ(outcome->is_error, c.exit_code != 0);
    EXPECT_EQ(outcome->value["command"], "zib cp");
    // Only the arguments are listed, here "-c" and the script, without the program.
    EXPECT_EQ(outcome->value["argv"], nlohmann::json(run.args));
    EXPECT_EQ(outcome->value["exit_code"], c.exit_code);
    EXPECT_EQ(outcome->value["stdout"], c.out);
    EXPECT_EQ(outcome->value["stderr"], c.err);
  }
}

// Binary output is never turned into replacement characters, and what a
// call keeps of each output is capped: cut text stays text, an endless
// standard output stops the child, standard error past the cap is dropped.
TEST(RunMcpToolCommandTest, BinaryOutputIsOmittedAndOutputsAreCapped) {
  // Byte 0377 is not valid UTF-8, so the first output is omitted whole. In the second, "ab", a
  // three-byte character and "cd" make 7 bytes; the limit of 4 falls inside that character, so its
  // two kept bytes go as well and "ab" stays, while the note counts 7 - 4 = 3 dropped. In the
  // last, 5000 - 1000 = 4000 bytes of standard error are dropped and the script still goes on to
  // print "ok".
  const struct {
    const char* script;
    std::size_t limit;
    nlohmann::json out;
    nlohmann::json out_note;
    nlohmann::json err;
    nlohmann::json err_note;
  } cases[] = {
      {"printf 'a\\377b'", 1024, nullptr, "binary output omitted (3 bytes)", "", nullptr},
      {"printf 'ab\\342\\202\\254cd'", 4, "ab",
       "output cut at 4 bytes; 3 more bytes dropped; the command was stopped", "", nullptr},
      {"printf '\\377\\376xyz'", 4, nullptr,
       "binary output omitted (4 bytes); output cut at 4 bytes; 1 more bytes dropped; the command "
       "was stopped",
       "", nullptr},
      {"head -c 5000 /dev/zero | tr '\\000' e >&2; printf ok", 1000, "ok", nullptr,
       std::string(1000, 'e'), "output cut at 1000 bytes; 4000 more bytes dropped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    McpCommandRun run = shell(c.script);
    run.output_limit = c.limit;
    const auto outcome = run_mcp_tool_command(run);
    ASSERT_TRUE(outcome) << outcome.error();
    const nlohmann::json& value = outcome->value;
    EXPECT_EQ(value["stdout"], c.out);
    // An absent note reads as null here, so it compares equal to the nullptr in the table.
    EXPECT_EQ(value.value("stdout_note", nlohmann::json()), c.out_note);
    auto says_cut = [](const nlohmann::json& note) {
      return note.is_string() && note.get<std::string>().find("output cut") != std::string::npos;
    };
    // The flag is present only when bytes were cut. Output omitted just for being binary does not
    // set it.
    EXPECT_EQ(value.contains("stdout_truncated"), says_cut(c.out_note));
    EXPECT_EQ(value["stderr"], c.err);
    EXPECT_EQ(value.value("stderr_note", nlohmann::json()), c.err_note);
    EXPECT_EQ(value.contains("stderr_truncated"), says_cut(c.err_note));
  }

  // This command never ends by itself, so the cap has to stop it.
  McpCommandRun endless = shell("yes");
  endless.output_limit = 4096;
  const auto outcome = run_mcp_tool_command(endless);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->value["stdout"].get<std::string>().size(), 4096u);
  EXPECT_EQ(outcome->value["stdout_truncated"], true);
  EXPECT_NE(outcome->value["stdout_note"].get<std::string>().find("the command was stopped"),
            std::string::npos);
  EXPECT_TRUE(outcome->is_error);
}

// Arguments reach the program as they are, never through a shell.
TEST(RunMcpToolCommandTest, ArgumentsAreNotShellSyntax) {
  McpCommandRun run;
  run.command = "zib ls";
  run.program = "/bin/echo";
  run.args = {"$(id)", "a;b", "*"};
  const auto outcome = run_mcp_tool_command(run);
  ASSERT_TRUE(outcome) << outcome.error();
  // echo joins its arguments with single spaces and adds a newline. A shell would have run id,
  // split at the semicolon and expanded the star.
  EXPECT_EQ(outcome->value["stdout"], "$(id) a;b *\n");
}

// On timeout the whole process group goes, including what the command
// started in the background, and the call says it timed out.
TEST(RunMcpToolCommandTest, TimeoutKillsTheProcessGroup) {
  // The process id keeps test processes running at the same time apart, and the removal clears
  // what an earlier run with the same id left.
  const auto folder = std::filesystem::temp_directory_path() / ("mcp-timeout-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto marker = folder / "marker";
  const auto pid_file = folder / "pid";
  // The background child tells its process id, then would leave the marker
  // long after the timeout.
  const auto started = std::chrono::steady_clock::now();
  // The single quotes leave $$ to the inner shell, so the file gets the background child's own id
  // and not its parent's. The foreground sleep of 30 seconds keeps the script busy well past the
  // 3-second timeout.
  const auto outcome = run_mcp_tool_command(shell("sh -c 'echo $$ > \"" + pid_file.string() + "\"; sleep 10; touch \"" +
                                                      marker.string() + "\"' & sleep 30",
                                                  std::chrono::seconds(3)));
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "Validation error: MCP typed command 'zib cp' timed out after 3 seconds");
  EXPECT_LT(took, std::chrono::seconds(30)) << "the call waited for the background child";

  std::ifstream pid_text(pid_file);
  pid_t background = 0;
  ASSERT_TRUE(pid_text >> background) << "the background child never started";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // A killed process can stay visible until it is reaped, so its end is polled for, not expected
  // at once.
  while (!testkit::process_is_gone(background) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(testkit::process_is_gone(background)) << "the background child outlived the timeout";
  // Being gone is not enough: a child left alone would finish its 10-second sleep within the wait
  // above and be gone too, but it would have left the marker.
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the background child ran on after the timeout";
  std::filesystem::remove_all(folder);
}

// A program that never starts has no exit code to report, so the call itself fails, unlike a
// command that exits with an error.
TEST(RunMcpToolCommandTest, ProgramThatCannotStartIsAnIoFailure) {
  McpCommandRun run;
  run.command = "zib ls";
  run.program = "/nonexistent/program";
  const auto outcome = run_mcp_tool_command(run);
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().starts_with("IO error: ")) << outcome.error();
}

}  // namespace
}  // namespace zib::mcp
