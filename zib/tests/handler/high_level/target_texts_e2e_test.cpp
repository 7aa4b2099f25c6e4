// A target text gets one answer whether the command runs or only plans:
// through the built executables of both object sets and the loopback fake
// object service.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

// A target is run as typed and again with --dry-run, and both forms must fail with exit code 6 and
// the same message. Three targets, two forms and two executables make twelve runs.
TEST(TargetTextsE2e, ADryRunRefusesTheTargetsTheRunRefuses) {
  ObjectCli cli;
  cli.fake.put_object("bkt", "k", "body");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"cat", "zib://zib://bkt"}, "invalid ZIB URI 'zib://zib://bkt': expected zib://bucket/key"},
      {{"stat", "zib://zib://"}, "invalid ZIB URI 'zib://zib://': expected zib://bucket or zib://bucket/key"},
      {{"ls", "zib://zib:///k"}, "invalid ZIB URI 'zib://zib:///k': expected zib://bucket or zib://bucket/key"},
  };
  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    const std::string set(testkit::executable_name(which));
    for (const Case& c : cases) {
      std::vector<std::string> planned = c.args;
      planned.push_back("--dry-run");
      for (const auto& args : {c.args, planned}) {
        const testkit::CliRun result = cli.run(args, which);
        // No target row holds more than two arguments, so a third one marks the dry run in the
        // failure text.
        const std::string shown = set + " " + args[0] + " " + args[1] + (args.size() > 2 ? " --dry-run" : "");
        EXPECT_EQ(result.exit_code, 6) << shown << "\n" << result.stdout_data << result.stderr_data;
        // The whole message is compared, not a part of it, so a plan that words its refusal
        // differently from the run fails here.
        EXPECT_EQ(ObjectCli::error_of(result)["message"], "Validation error: " + c.message) << shown << "\n" << result.stderr_data;
      }
    }
  }
  // Checked once after the twelve runs: a target refused only after asking the service would leave
  // a GET or HEAD in the log.
  EXPECT_TRUE(cli.requests_of("GET").empty());
  EXPECT_TRUE(cli.requests_of("HEAD").empty());
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
