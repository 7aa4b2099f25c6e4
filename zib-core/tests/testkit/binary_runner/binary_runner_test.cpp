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
    EXPECT_EQ(run.stdout_data.find(std::string(platform::product_version())), std::string::npos) << run.stdout_data;
  }
}

}  // namespace
}  // namespace zib::testkit
