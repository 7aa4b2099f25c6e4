/*
 * Runs the real executables to check that the version flag answers only when it stands alone, and
 * that parallel runs keep the order of their argument lists. The first two tests go through
 * run_cli for each executable, the last through run_cli_each.
 */
#include "testkit/binary_runner/binary_runner.hpp"

#include <gtest/gtest.h>
#include "platform/version/version.hpp"

namespace zib::testkit {
namespace {

constexpr Executable kAll[] = {Executable::JovKelmorCli, Executable::JovZibCli, Executable::ZibCli};

TEST(VersionShortcut, EveryExecutablePrintsItsNameAndVersion) {
  for (Executable which : kAll) {
    const std::string expected = std::string(executable_name(which)) + " " + std::string(platform::product_version()) + "\n";
    for (const char* flag : {"--version", "-V"}) {
      const auto run = run_cli(which, {flag});
      EXPECT_EQ(run.exit_code, 0) << executable_name(which) << ' ' << flag << ": " << run.stderr_data;
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.stdout_data, expected) << flag;
      EXPECT_EQ(run.stderr_data, "") << flag;
    }
  }
}

TEST(VersionShortcut, OnlyAppliesToTheFlagAlone) {
  for (Executable which : kAll) {
    const auto run = run_cli(which, {"--version", "ls"});
    EXPECT_NE(run.exit_code, 0) << executable_name(which);
    EXPECT_FALSE(run.timed_out);
    // The exit code alone would not show that the shortcut stayed out of the way, so standard
    // output must also lack the version.
    EXPECT_EQ(run.stdout_data.find(std::string(platform::product_version())), std::string::npos) << run.stdout_data;
  }
}

// Runs made side by side come back in the order of their lines: a line
// that fails sits between two that succeed.
TEST(RunEach, GivesEachLinesRunInTheOrderOfTheLines) {
  std::vector<std::vector<std::string>> lines;
  for (int i = 0; i < 9; ++i) lines.push_back(i % 3 == 1 ? std::vector<std::string>{"--version", "ls"}
                                                         : std::vector<std::string>{"--version"});
  const std::vector<CliRun> runs = run_cli_each(Executable::JovZibCli, lines);
  ASSERT_EQ(runs.size(), lines.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // The word count tells which outcome belongs here: one word must succeed, two must fail.
    EXPECT_EQ(runs[i].exit_code == 0, lines[i].size() == 1) << "line " << i << ": " << runs[i].stderr_data;
  }
  EXPECT_TRUE(run_cli_each(Executable::JovZibCli, {}).empty());
}

}  // namespace
}  // namespace zib::testkit
