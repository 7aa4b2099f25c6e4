// What the executables do when their standard output cannot take the
// result: a full device is an I/O error reported on standard error; a
// reader that has already gone away ends the run quietly with 0, never a
// death by SIGPIPE.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::output_failure_e2e {
namespace {

using ::testing::HasSubstr;
using testkit::Executable;

// Starts an executable with a chosen descriptor as its standard output and checks how the run
// ends. The tests open a full device, a pipe without a reader or a plain file, hand it to
// run_with_stdout, and get back a ChildEnd with the exit code and the text of standard error. The
// first two go through every command of result_commands; the last shows that an ordinary file
// receives the complete result.
struct ChildEnd {
  int exit_code = -1;
  std::string stderr_data;
};

// Runs the executable with `stdout_fd` as its standard output and its
// standard error in a file.
ChildEnd run_with_stdout(Executable which, const std::vector<std::string>& args, int stdout_fd,
                         const testkit::TempDir& home) {
  const std::string program = testkit::executable_path(which).string();
  const std::string err_path = (home.path() / "stderr.txt").string();
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of argv_text, so they are taken once that vector is
  // complete; adding to it later could move the strings. execve needs the closing null pointer.
  for (auto& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  const std::string home_setting = "HOME=" + home.path().string();
  // The child gets just these two variables, so nothing set in the test's own environment can
  // change its behaviour.
  std::vector<std::string> env_text = {home_setting, "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& text : env_text) envp.push_back(text.data());
  envp.push_back(nullptr);

  // All strings and arrays are ready by now, leaving the child only plain system calls between
  // fork and execve.
  const pid_t child = fork();
  if (child == 0) {
    const int err = open(err_path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    const int null_in = open("/dev/null", O_RDONLY);
    if (err < 0 || null_in < 0) _exit(127);
    dup2(null_in, STDIN_FILENO);
    dup2(stdout_fd, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(program.c_str(), argv.data(), envp.data());
    // Reached when execve fails. _exit skips the exit handlers and stream buffers copied from the
    // test process, which would otherwise run or be flushed twice.
    _exit(127);
  }
  int status = 0;
  // Waiting first means the error file is complete when it is read below.
  waitpid(child, &status, 0);
  ChildEnd end;
  // A signal is mapped as shells do: death by SIGPIPE, signal 13, gives 128 + 13 = 141, apart from
  // the codes below 128 that the tests accept.
  end.exit_code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  std::ifstream in(err_path);
  std::stringstream text;
  text << in.rdbuf();
  end.stderr_data = text.str();
  return end;
}

struct Case {
  Executable which;
  std::vector<std::string> args;
};

const std::vector<Case>& result_commands() {
  static const std::vector<Case> cases = {
      {Executable::JovKelmorCli, {"capabilities", "-o", "json"}},
      {Executable::JovKelmorCli, {"ls", "--describe", "-o", "json"}},
      {Executable::JovKelmorCli, {"--help"}},
      {Executable::JovKelmorCli, {"--version"}},
      {Executable::JovZibCli, {"capabilities", "-o", "json"}},
      {Executable::ZibCli, {"--describe"}},
  };
  return cases;
}

TEST(OutputFailure, AFullDeviceIsAnIoError) {
  for (const Case& c : result_commands()) {
    SCOPED_TRACE(std::string(testkit::executable_name(c.which)) + " " + c.args.front());
    testkit::TempDir home;
    // Opening this device for writing succeeds, but each write to it fails with "no space left",
    // so the error comes up when the result is written.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const ChildEnd end = run_with_stdout(c.which, c.args, full, home);
    close(full);
    EXPECT_NE(end.exit_code, 0);
    EXPECT_LT(end.exit_code, 128) << "ended by a signal";
    // This also tells a real I/O report from a child that could not start: that one exits with
    // 127, which passes both checks above but leaves no such message.
    EXPECT_THAT(end.stderr_data, HasSubstr("failed to write to standard output"));
  }
}

TEST(OutputFailure, AClosedReaderEndsTheRunQuietly) {
  for (const Case& c : result_commands()) {
    SCOPED_TRACE(std::string(testkit::executable_name(c.which)) + " " + c.args.front());
    testkit::TempDir home;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Closed before the child is started. A read end inherited by the child would count as a
    // reader, and its writes would succeed instead of failing with a broken pipe.
    close(ends[0]);  // nobody will ever read
    const ChildEnd end = run_with_stdout(c.which, c.args, ends[1], home);
    close(ends[1]);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.stderr_data, "");
  }
}

TEST(OutputFailure, AReadableOutputIsUntouched) {
  testkit::TempDir home;
  const std::string path = (home.path() / "out.json").string();
  const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  const ChildEnd end = run_with_stdout(Executable::JovKelmorCli, {"capabilities", "-o", "json"}, file, home);
  close(file);
  EXPECT_EQ(end.exit_code, 0);
  std::ifstream in(path);
  // With exceptions off, text that is not JSON gives a discarded value. Calling value() on that
  // throws, as it is not an object, so broken output still fails the test.
  const nlohmann::json printed = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(printed.value("command", ""), "jov-kelmor capabilities");
}

}  // namespace
}  // namespace zib::uni::output_failure_e2e
