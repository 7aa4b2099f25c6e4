// The root describe of the object-storage set, printed by the executable.

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::jovzib::registry {
namespace {

using testkit::Executable;

TEST(RootDescribeE2e, ListsEveryGroupOfTheSet) {
  // The exit code is asserted before parsing, with stderr in the message, because parse throws on
  // output that is not JSON and would hide why the run failed.
  const testkit::CliRun run = testkit::run_cli(Executable::JovZibCli, {"--describe", "--output", "json"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
  const nlohmann::json envelope = nlohmann::json::parse(run.stdout_data);
  const nlohmann::json& data = envelope["data"];
  EXPECT_EQ(data["command"], "jov-zib");
  EXPECT_EQ(data["kind"], "tool");
  ASSERT_EQ(data["groups"].size(), 63u);
  // A set makes the comparison below independent of the order in which groups are printed; the
  // count of 63 covers groups of every category.
  std::set<std::string> advanced;
  for (const nlohmann::json& group : data["groups"]) {
    if (group["category"] == "advanced") advanced.insert(group["name"].get<std::string>());
  }
  EXPECT_EQ(advanced, (std::set<std::string>{"accelerator", "ap", "cap", "control", "data-process",
                                             "dataset", "mrap", "object-set"}));
}

}  // namespace
}  // namespace zib::jovzib::registry
