// Walks the whole low-level tree: every group, action and option of the
// tables is registered exactly once, in order, with the texts of its row.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/cli/help.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/src/cli/low_level/low_level_zh_help.hpp"
#include "zib/tests/cli/low_level/parse_line/parse_line.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::cli::CommandDef;

// The tree test compares by index, so the order here matters as much as the counts: a group added
// or moved in the set needs the same change in this table. The 29 bucket configuration groups sum
// to 77 actions and the 8 advanced ones to 144, the figures used in the total of the next test.
const std::vector<std::pair<std::string, std::size_t>> kGroupsAndActionCounts = {
    {"bucket", 7},
    {"object", 32},
    {"multipart", 7},
    {"turbo", 4},
    // bucket configuration
    {"quota", 2},
    {"policy", 3},
    {"lifecycle", 3},
    {"storageclass", 1},
    {"cors", 3},
    {"versioning", 2},
    {"replication", 3},
    {"encryption", 3},
    {"custom-domain", 5},
    {"notification", 2},
    {"website", 3},
    {"mirror", 3},
    {"inventory", 4},
    {"tagging", 3},
    {"acl", 2},
    {"rename", 3},
    {"real-time-log", 3},
    {"access-monitor", 2},
    {"worm", 2},
    {"trash", 2},
    {"payment", 2},
    {"logging", 2},
    {"intelligent-tiering", 2},
    {"transfer-acceleration", 2},
    {"cdn-notification", 3},
    {"https-config", 2},
    {"pay-by-traffic", 2},
    {"max-age", 3},
    {"redundancy-transition", 5},
    // advanced
    {"data-process", 35},
    {"object-set", 21},
    {"accelerator", 21},
    {"mrap", 16},
    {"ap", 10},
    {"cap", 9},
    {"dataset", 11},
    {"control", 21},
};

// The result is a reference, so callers keep the root in a local of their own for as long as they
// use it.
const CommandDef& set_command(const CommandDef& root) { return *root.find_subcommand("jov-zib"); }

TEST(LowLevelTree, RegistersEveryGroupOnceInTheSetsOrder) {
  CommandDef root = testing::test_root();
  const CommandDef& set = set_command(root);
  // Fatal on a mismatch, because the loop indexes both lists with the same counter.
  ASSERT_EQ(set.subcommands().size(), kGroupsAndActionCounts.size());
  for (std::size_t i = 0; i < kGroupsAndActionCounts.size(); ++i) {
    const auto& [name, actions] = kGroupsAndActionCounts[i];
    const CommandDef& group = set.subcommands()[i];
    EXPECT_EQ(group.name(), name);
    EXPECT_EQ(group.subcommands().size(), actions) << name;
    EXPECT_FALSE(group.is_subcommand_required()) << name;
    EXPECT_FALSE(group.about().empty()) << name;
    EXPECT_TRUE(is_low_level_group_name(name));
  }
  // The two spellings are compared as pointers, so the second word must lead to the very same
  // group object. The size and name checks above have already ruled out a separate group
  // registered for it.
  EXPECT_EQ(set.find_subcommand("storgeclass"), set.find_subcommand("storageclass"));
  EXPECT_TRUE(is_low_level_group_name("storgeclass"));
  EXPECT_FALSE(is_low_level_group_name("cp"));
}

// Walks rows and definitions side by side, so an action or option registered in another position
// fails even when its name exists elsewhere in the group.
TEST(LowLevelTree, EveryActionAndOptionOfTheRowsIsRegisteredExactlyOnce) {
  CommandDef root = testing::test_root();
  const CommandDef& set = set_command(root);
  std::size_t actions = 0;
  for (const GroupRow& row : low_level_groups()) {
    const CommandDef* group = set.find_subcommand(row.name);
    ASSERT_NE(group, nullptr) << row.name;
    ASSERT_EQ(group->subcommands().size(), row.actions.size()) << row.name;
    std::set<std::string> action_names;
    for (std::size_t i = 0; i < row.actions.size(); ++i) {
      const ActionRow& action = row.actions[i];
      const CommandDef& command = group->subcommands()[i];
      std::string where = row.name + " " + action.name;
      // insert reports false in second when the name is already held, which turns a duplicate into
      // a failure. The set is new for each group, so list can appear under both object and turbo.
      EXPECT_TRUE(action_names.insert(action.name).second) << where;
      EXPECT_EQ(command.name(), action.name) << where;
      EXPECT_EQ(command.about(), action.about) << where;
      EXPECT_FALSE(action.about.empty()) << where;
      // Guards the indexing of the arguments below, and also catches an option registered without
      // a row.
      ASSERT_EQ(command.args().size(), action.options.size()) << where;
      std::set<std::string> ids;
      std::set<std::string> long_names;
      for (std::size_t j = 0; j < action.options.size(); ++j) {
        const OptionRow& option = action.options[j];
        const platform::cli::ArgDef& arg = command.args()[j];
        EXPECT_EQ(arg.id(), option.id) << where;
        EXPECT_TRUE(ids.insert(option.id).second) << where << " " << option.id;
        EXPECT_FALSE(option.help.empty()) << where << " " << option.id;
        EXPECT_EQ(arg.help(), option.help) << where << " " << option.id;
        if (!arg.is_positional()) {
          EXPECT_TRUE(long_names.insert(arg.long_name()).second) << where << " " << option.id;
        }
      }
      ++actions;
    }
  }
  // Adds up to 271: bucket, object, multipart and turbo, then the sums for bucket configuration
  // and the advanced groups. A new action changes its term here and its group's count in the table
  // at the top.
  EXPECT_EQ(actions, 7u + 32 + 7 + 4 + 77 + 144);
}

// Takes ap as the sample of an advanced group. Position is part of the check: name stands at index
// 0, query at 20 and force at 22, the last of 23. The fatal size check comes first so that index
// 20 exists.
TEST(LowLevelTree, AdvancedActionsCarryTheTwentyThreeGenericOptions) {
  CommandDef root = testing::test_root();
  const CommandDef* ap = set_command(root).find_subcommand("ap");
  ASSERT_NE(ap, nullptr);
  for (const CommandDef& action : ap->subcommands()) {
    ASSERT_EQ(action.args().size(), 23u) << action.name();
    EXPECT_EQ(action.args().front().long_name(), "name");
    EXPECT_EQ(action.args()[20].long_name(), "query");
    EXPECT_TRUE(action.args()[20].is_multiple());
    EXPECT_EQ(action.args().back().long_name(), "force");
  }
}

TEST(LowLevelTree, ChineseHelpPairsCoverTheGivenTexts) {
  std::map<std::string, std::string> pairs;
  for (const uni::ZhEntry& row : core_group_zh_rows()) {
    EXPECT_TRUE(pairs.emplace(row.english, row.chinese).second) << row.english;
  }
  std::set<std::string_view> advanced;
  for (const uni::ZhEntry& row : advanced_zh_rows()) {
    EXPECT_TRUE(advanced.insert(row.english).second) << row.english;
    // A text both lists hold reads the same in each.
    const auto [place, fresh] = pairs.emplace(row.english, row.chinese);
    // When the text is already in the map, emplace changes nothing and place points to the core
    // group's entry, so this compares the two translations. For a new text it compares the row
    // with itself.
    EXPECT_EQ(place->second, row.chinese) << row.english;
  }
  // Every row is a text the groups still show: none is left behind.
  std::set<std::string> shown;
  for (const GroupRow& group : low_level_groups()) {
    shown.insert(group.about);
    for (const ActionRow& action : group.actions) {
      shown.insert(action.about);
      for (const OptionRow& option : action.options) shown.insert(option.help);
    }
  }
  for (const auto& [english, chinese] : pairs) EXPECT_TRUE(shown.contains(english)) << english;
  // at throws when the key is absent, so these samples also show that the English text is still in
  // the lists, letter for letter.
  EXPECT_EQ(pairs.at("Bucket URI (zib://bucket)"), "存储桶 URI（zib://bucket）");
  EXPECT_EQ(pairs.at("Set versioning status (Enabled/Suspended)"),
            "设置版本控制状态（Enabled/Suspended）");
  EXPECT_EQ(pairs.at("Custom domain name to remove"), "要移除的自定义域名");
  EXPECT_EQ(pairs.at("Confirm destructive Advanced operation before execution"),
            "执行前确认破坏性的 Advanced 操作");
  EXPECT_EQ(pairs.at("Data processing (image styles, workflows, audits)"),
            "数据处理（图片样式、工作流、审计）");
  EXPECT_EQ(pairs.at("Upload ID"), "上传 ID");
}

// The path starts below the root, so the umbrella word is left out of it.
std::string help_of(const std::vector<std::string>& path) {
  CommandDef root = testing::test_root();
  return platform::cli::render_help(root, path, platform::cli::HelpStyle::Short);
}

TEST(LowLevelHelp, GroupHelpListsActionsInOrderThenTheExamples) {
  std::string object = help_of({"jov-zib", "object"});
  while (object.ends_with('\n')) object.pop_back();
  EXPECT_TRUE(object.starts_with("Object core APIs\n")) << object;
  std::size_t last = 0;
  for (const ActionRow& action : find_low_level_group("object")->actions) {
    // Searching from the last hit checks the order, since an action listed too early is not found
    // again. The spaces on both sides keep a short name from matching inside a longer word.
    std::size_t at = object.find("  " + action.name + " ", last);
    ASSERT_NE(at, std::string::npos) << action.name;
    EXPECT_NE(object.find(action.about, at), std::string::npos) << action.name;
    last = at;
  }
  // The trailing newlines were dropped above so that the comparison can end on the last example
  // line itself.
  EXPECT_TRUE(object.ends_with(
      "Examples:\n"
      "  jov-zib-cli object upload --bucket mybucket --key hello.txt --body file://hello.txt\n"
      "  jov-zib-cli object download --bucket mybucket --key hello.txt --body ./hello.txt\n"
      "  jov-zib-cli object head --bucket mybucket --key hello.txt\n"
      "  jov-zib-cli object delete zib://mybucket/hello.txt --force --confirm "
      "zib://mybucket/hello.txt\n"
      "  jov-zib-cli object list --bucket mybucket --prefix logs/\n"
      "  jov-zib-cli object copy zib://mybucket/src.txt zib://mybucket/dest.txt"))
      << object;
  EXPECT_NE(help_of({"jov-zib", "turbo"}).find("  jov-zib-cli turbo close --bucket mybucket"),
            std::string::npos);
  EXPECT_NE(help_of({"jov-zib", "bucket"}).find("Bucket core APIs"), std::string::npos);
}

TEST(LowLevelHelp, ActionHelpShowsItsOwnTextsOnly) {
  std::string append = help_of({"jov-zib", "turbo", "append"});
  EXPECT_TRUE(append.starts_with("Append data to a turbo object\n")) << append;
  EXPECT_NE(append.find("Object path (zib://bucket/key)\n"), std::string::npos) << append;

  std::string get = help_of({"jov-zib", "redundancy-transition", "get"});
  EXPECT_NE(get.find("--task-id <TASK_ID>"), std::string::npos) << get;
  // The user types --task-id; the longer name must not show up in the help text.
  EXPECT_EQ(get.find("x-zib-redundancy-transition-taskid"), std::string::npos) << get;

  std::string list = help_of({"jov-zib", "turbo", "list"});
  EXPECT_TRUE(list.starts_with("List turbo sessions\n")) << list;
  EXPECT_EQ(list.find("A unified bucket selector"), std::string::npos) << list;

  std::string set = help_of({"jov-zib"});
  EXPECT_NE(set.find("storageclass"), std::string::npos);
  // Lookup accepts this spelling, as the first test shows, but the listing leaves it out.
  EXPECT_EQ(set.find("storgeclass"), std::string::npos);
}

}  // namespace
}  // namespace zib::jovzib::cli
