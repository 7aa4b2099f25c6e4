// Advanced group commands from the parsed command line to the operation or
// the describe answer.

#include "zib/src/handler/advanced/advanced_group.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/tests/cli/zib_parse_helpers.hpp"
#include "zib/tests/handler/advanced/advanced_args.hpp"

namespace zib::jovzib::advanced {
namespace {

using test_support::error_text;

// Runs word lists through the real command-line parser, finds the group table with
// advanced_group_of, and passes both to prepare_advanced_operation or describe_advanced_command.
// The tests check the prepared operation field by field, and the describe answer after it is
// serialized to JSON. Refusals are compared as complete message texts, so rewording a message
// breaks a test here. std::get throws when the words parse to another kind of command.
cli::LowLevelCommand parse(std::vector<std::string> words) {
  auto parsed = cli::test_support::parse_jov_zib(std::move(words));
  EXPECT_TRUE(parsed);
  return std::get<cli::LowLevelCommand>(parsed->command);
}


TEST(AdvancedGroup, ParsedActionBuildsItsOperation) {
  const cli::LowLevelCommand command =
      parse({"accelerator", "create", "--name", "acc1", "--region", "cn-x", "--config", R"({"b":1})"});
  const AdvancedGroup* group = advanced_group_of(command);
  ASSERT_NE(group, nullptr);
  // The third argument is the profile's region. It loses to the explicit --region, so cn-profile
  // shows up in neither the query nor the body.
  auto op = prepare_advanced_operation(*group, command, "cn-profile");
  ASSERT_TRUE(op) << error_text(op.error());
  EXPECT_EQ(op->command, "jov-zib accelerator create");
  EXPECT_EQ(op->query, (std::map<std::string, std::string>{{"name", "acc1"}, {"region", "cn-x"}}));
  // The region is written into the body too, although --config held only b.
  EXPECT_EQ(op->body, R"({"Region":"cn-x","b":1})");
  // A command outside the advanced groups gives a null group, so callers must test the pointer
  // before using it.
  EXPECT_EQ(advanced_group_of(parse({"quota", "get", "zib://bkt"})), nullptr);
}

TEST(AdvancedGroup, BodyIsRequiredBeforeAnyPlan) {
  const cli::LowLevelCommand command = parse({"data-process", "create-media-job", "--bucket", "photos"});
  auto op = prepare_advanced_operation(*advanced_group_of(command), command, std::nullopt);
  ASSERT_FALSE(op);
  EXPECT_EQ(error_text(op.error()), "jov-zib data-process create-media-job requires --config for JSON body");
}

TEST(AdvancedGroup, GroupAloneIsDescribedOrRefused) {
  const cli::LowLevelCommand command = parse({"accelerator"});
  const AdvancedGroup& group = *advanced_group_of(command);
  auto described = describe_advanced_command(group, command, "jov-zib");
  ASSERT_TRUE(described);
  const nlohmann::json json = agent::serialize_envelope(*described);
  EXPECT_EQ(json["command"], "jov-zib accelerator");
  // The count is tied to the accelerator table; adding or removing an action there means changing
  // this number.
  EXPECT_EQ(json["data"]["subcommands"].size(), 21u);

  auto op = prepare_advanced_operation(group, command, std::nullopt);
  ASSERT_FALSE(op);
  EXPECT_EQ(error_text(op.error()),
            "`jov-zib accelerator` requires a subcommand; use `jov-zib accelerator --help` or "
            "`jov-zib accelerator --describe`");
}

TEST(AdvancedGroup, DescribeBuildsWithoutTheProfileRegion) {
  const cli::LowLevelCommand ok = parse({"ap", "get", "--name", "p1"});
  auto described = describe_advanced_command(*advanced_group_of(ok), ok, "jov-zib");
  ASSERT_TRUE(described);
  EXPECT_EQ(agent::serialize_envelope(*described)["data"]["api"], "GetAccessPoint");

  // An action that cannot be built without its region is described from
  // the registry under the parsed action's path.
  const cli::LowLevelCommand unbuilt = parse({"accelerator", "list-az"});
  // No region is given and describe takes no profile region, yet the answer must succeed instead
  // of reporting the missing option.
  auto fallback = describe_advanced_command(*advanced_group_of(unbuilt), unbuilt, "jov-zib");
  ASSERT_TRUE(fallback) << error_text(fallback.error());
  EXPECT_EQ(agent::serialize_envelope(*fallback)["command"], "jov-zib accelerator list-az");
}

}  // namespace
}  // namespace zib::jovzib::advanced
