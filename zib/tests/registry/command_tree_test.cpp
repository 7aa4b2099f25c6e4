/*
 * Checks the command tree as a flat pre-order list, and the path functions used around it. Lookups
 * normalise the path first, so spacing and an old spelling do not matter. Layer and category
 * belong to top-level nodes and are empty on the subcommands tested. The last two tests cover the
 * skill domain of a command and its public form under an example prefix.
 */
#include "zib/src/registry/command_tree.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/registry/command_groups.hpp"

namespace zib::jovzib::registry {
namespace {

TEST(CommandTree, PreOrderWithTableFactsOnTopLevelNodes) {
  const std::vector<CommandTreeEntry> entries = command_tree_entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().command, "jov-zib cp");
  EXPECT_EQ(entries.front().layer, "high_level");
  std::size_t top_level = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CommandTreeEntry& entry = entries[i];
    // "jov-zib " takes eight characters, so the search begins after the program word. "jov-zib cp"
    // has no further space and counts as top level; "jov-zib object upload" does not.
    if (entry.command.find(' ', 8) == std::string::npos) ++top_level;
    // Each node comes right before its first subcommand.
    if (!entry.subcommands.empty()) {
      // Keeps the next index in range should a group ever be the last entry.
      ASSERT_LT(i + 1, entries.size());
      EXPECT_EQ(entries[i + 1].command, entry.subcommands.front().command);
    }
  }
  // The same number of rows as in the command group table.
  EXPECT_EQ(top_level, 63u);
}

TEST(CommandTree, FindsGroupsAndLeavesByNormalisedPath) {
  auto object = find_command_tree_entry("jov-zib object");
  ASSERT_TRUE(object);
  EXPECT_FALSE(object->subcommands.empty());
  EXPECT_EQ(object->category, "core");
  EXPECT_FALSE(find_command_tree_entry("jov-zib object nosuch"));

  auto quota = find_command_tree_entry("  jov-zib   storgeclass\tset ");
  ASSERT_TRUE(quota);
  EXPECT_EQ(quota->command, "jov-zib storageclass set");
  EXPECT_FALSE(quota->layer);
  EXPECT_FALSE(quota->category);

  auto create = find_command_tree_entry("jov-zib accelerator create");
  ASSERT_TRUE(create);
  EXPECT_EQ(create->description, "Create an accelerator");
  const nlohmann::json json = to_json(*create);
  // The JSON object is const, and reading an absent key from it is undefined in nlohmann's
  // library, so the key must exist and hold null.
  EXPECT_EQ(json["layer"], nullptr);
  // Without this flag the test would pass even if no parameter were named force.
  bool saw_force = false;
  for (const nlohmann::json& arg : json["parameters"]) {
    if (arg["name"] == "force") {
      saw_force = true;
      EXPECT_EQ(arg["long"], "force");
      EXPECT_EQ(arg["takes_value"], false);
      EXPECT_EQ(arg["short"], nullptr);
    }
  }
  EXPECT_TRUE(saw_force);
}

TEST(CommandPaths, NormaliseSkillDomainAndKnownNames) {
  EXPECT_EQ(normalize_command_path("  jov-zib  storgeclass   get "), "jov-zib storageclass get");
  // The old spelling is corrected only after the program word; a path without it just has its
  // spaces collapsed.
  EXPECT_EQ(normalize_command_path("storgeclass  get"), "storgeclass get");
  // The literal is split because "c" is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(normalize_command_path("jov-zib\xE3\x80\x80" "cp"), "jov-zib cp");  // ideographic space

  EXPECT_TRUE(is_known_group_or_category("bucket_config"));
  EXPECT_TRUE(is_known_group_or_category("utilities"));
  EXPECT_TRUE(is_known_group_or_category("jov-zib storgeclass"));
  EXPECT_FALSE(is_known_group_or_category("bucket-config"));

  EXPECT_EQ(skill_domain_for_command("jov-zib doctor"), "zib-admin");
  EXPECT_EQ(skill_domain_for_command("jov-zib config show"), "zib-shared");
  EXPECT_EQ(skill_domain_for_command("jov-zib storgeclass get"), "zib-bucket-config");
  EXPECT_EQ(skill_domain_for_command("cp"), "zib-transfer");
  EXPECT_EQ(skill_domain_for_command("jov-zib mrap list"), "zib-control");
  // An unknown command falls back to the shared domain, the same answer config gets.
  EXPECT_EQ(skill_domain_for_command("jov-zib nosuch"), "zib-shared");
}

TEST(CommandPaths, PublicFormFollowsTheExamplePrefix) {
  EXPECT_EQ(public_zib_command("jov-storage-uni-cli jov-zib ls", "jov-zib"), "jov-zib ls");
  EXPECT_EQ(public_zib_command("jov-zib", "jov-zib"), "jov-zib");
  // Text that does not begin with the program word is returned unchanged, with no prefix added.
  EXPECT_EQ(public_zib_command("ls zib://b", "jov-zib"), "ls zib://b");
  EXPECT_EQ(public_zib_command("jov-zib-cli ls", "zib-cli"), "zib-cli ls");
  EXPECT_EQ(public_zib_command("jov-zib ls", ""), " ls");
  // Example text is rewritten at each place the program word stands, not only at the start as a
  // single command is.
  EXPECT_EQ(public_example_text("jov-zib cat zib://src/key | gzip | jov-zib put zib://dst/key.gz", "zib"),
            "zib cat zib://src/key | gzip | zib put zib://dst/key.gz");
}

}  // namespace
}  // namespace zib::jovzib::registry
