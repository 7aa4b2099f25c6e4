/*
 * Pins the table of top-level commands by order, lookup and JSON description, then the rewriting
 * of commands under a given prefix. find_command_group is the lenient lookup, taking a full
 * command or an old spelling, while is_zib_command_name accepts exact names only. Row order is
 * part of the contract tested here, and the root description is checked by index against it.
 */
#include "zib/src/registry/command_groups.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/env/environment.hpp"

namespace zib::jovzib::registry {
namespace {

TEST(CommandGroups, SixtyThreeRowsInFiveRuns) {
  auto rows = command_group_rows();
  ASSERT_EQ(rows.size(), 63u);
  // Lengths of consecutive runs, which add up: 15 + 4 + 29 + 8 + 7 = 63. The core run therefore
  // starts at index 15, and index 47 is the last bucket_config row.
  const std::pair<std::string_view, std::size_t> runs[] = {
      {"high_level", 15}, {"core", 4}, {"bucket_config", 29}, {"advanced", 8}, {"utilities", 7}};
  // Not reset between runs, so each category is checked where the previous one ended.
  std::size_t at = 0;
  for (const auto& [category, count] : runs) {
    for (std::size_t i = 0; i < count; ++i, ++at) {
      EXPECT_EQ(rows[at].category, category) << rows[at].name;
    }
  }
  EXPECT_EQ(rows.front().name, "cp");
  EXPECT_EQ(rows[15].name, "bucket");
  EXPECT_EQ(rows[47].name, "redundancy-transition");
  EXPECT_EQ(rows.back().name, "doctor");
}

TEST(CommandGroups, FoundByNameOrFullCommandAndTheOldSpelling) {
  auto bucket = find_command_group("bucket");
  ASSERT_TRUE(bucket);
  EXPECT_EQ(bucket->command, "jov-zib bucket");
  EXPECT_EQ(bucket->category, "core");
  EXPECT_EQ(bucket->layer, CommandLayer::LowLevel);
  EXPECT_EQ(find_command_group("jov-zib doctor")->layer, CommandLayer::Meta);
  // The old spelling finds the row, but the row carries the current name.
  EXPECT_EQ(find_command_group("storgeclass")->name, "storageclass");
  EXPECT_EQ(find_command_group("jov-zib storgeclass")->name, "storageclass");
  EXPECT_FALSE(find_command_group("Bucket"));
  // Only groups are found here; the path of a subcommand is no match, and neither is its group
  // returned in its place.
  EXPECT_FALSE(find_command_group("jov-zib bucket head"));
  EXPECT_FALSE(find_command_group(""));
}

TEST(CommandGroups, NamesAreExactAndTheOldSpellingIsNoName) {
  EXPECT_TRUE(is_zib_command_name("cp"));
  EXPECT_TRUE(is_zib_command_name("storageclass"));
  EXPECT_TRUE(is_zib_command_name("redundancy-transition"));
  EXPECT_TRUE(is_zib_command_name("doctor"));
  EXPECT_FALSE(is_zib_command_name("storgeclass"));
  EXPECT_FALSE(is_zib_command_name("Storageclass"));
  EXPECT_FALSE(is_zib_command_name("help"));
  // A mere beginning of a name, here of storageclass, is not enough.
  EXPECT_FALSE(is_zib_command_name("storage"));
}

TEST(CommandGroups, RootDescribeListsEveryRow) {
  nlohmann::json root = describe_root_command();
  EXPECT_EQ(root["command"], "jov-zib");
  EXPECT_EQ(root["kind"], "tool");
  EXPECT_EQ(root["layer"], "tool");
  EXPECT_EQ(root["description"], "ZIB Object Storage CLI");
  EXPECT_EQ(root["supports_help"], true);
  EXPECT_EQ(root["supports_describe"], true);
  ASSERT_EQ(root["groups"].size(), 63u);
  EXPECT_EQ(root["groups"][0],
            nlohmann::json({{"name", "cp"},
                            {"command", "jov-zib cp"},
                            {"layer", "high_level"},
                            {"category", "high_level"},
                            {"description", "Copy local files, ZIB objects, or prefixes"},
                            {"supports_help", true},
                            {"supports_describe", true},
                            {"implemented", true}}));
  // Index 16 lies in the core run and 62 is the last row, so the layer is seen to vary with the
  // row.
  EXPECT_EQ(root["groups"][16]["layer"], "low_level");
  EXPECT_EQ(root["groups"][62]["layer"], "meta");
}

TEST(ExamplePrefix, TheGivenPrefixIsTakenAsItIsWhateverTheEnvironmentSays) {
  // The prefix comes with the run; a variable of the old name changes nothing.
  auto guard = platform::env::EnvGuard::set("JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX", "from-the-environment");
  // The prefix is inserted byte for byte: an empty one leaves the leading space, and a lone 0xFF
  // byte, which is not valid UTF-8, passes through unchanged.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"jov-zib", "jov-zib bucket list"},
      {"jov-storage-uni-cli jov-zib", "jov-storage-uni-cli jov-zib bucket list"},
      {"", " bucket list"},
      {"\xFF", "\xFF bucket list"},
  };
  for (const auto& [prefix, shown] : cases) {
    EXPECT_EQ(public_zib_command("jov-zib bucket list", prefix), shown) << prefix;
    // The input here begins with the longer program word, which must be replaced whole, without
    // leaving "-cli" behind.
    EXPECT_EQ(public_example_text("jov-zib-cli bucket list", prefix), shown) << prefix;
  }
}

}  // namespace
}  // namespace zib::jovzib::registry
