// The advanced groups' one table against the parser rows built from it.

#include "zib/src/cli/low_level/advanced_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>

#include "agent/destructive_risk.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::advanced {
namespace {

// Rows and table entries are matched by position, so both must keep the same order of groups and
// of actions.
TEST(AdvancedTables, EveryParserRowIsBuiltFromItsEntry) {
  std::size_t total = 0;
  const std::vector<cli::GroupRow> rows = cli::advanced_group_rows();
  // The sizes are asserted, not just expected, because the loop uses one index for both containers
  // and would read past the end of the shorter one.
  ASSERT_EQ(rows.size(), advanced_groups().size());
  for (std::size_t g = 0; g < rows.size(); ++g) {
    const cli::GroupRow& row = rows[g];
    const AdvancedGroup& group = advanced_groups()[g];
    EXPECT_EQ(row.name, group.name);
    EXPECT_EQ(row.about, group.about);
    EXPECT_EQ(row.listing, group.listing);
    EXPECT_EQ(row.family, cli::LowLevelFamily::Advanced);
    ASSERT_EQ(row.actions.size(), group.actions.size()) << row.name;
    for (std::size_t i = 0; i < row.actions.size(); ++i) {
      const cli::ActionRow& action = row.actions[i];
      const AdvancedAction& entry = group.actions[i];
      EXPECT_EQ(action.name, entry.texts.name);
      EXPECT_EQ(action.about, entry.texts.help);
      EXPECT_EQ(action.request.api, entry.api) << action.name;
      EXPECT_EQ(action.request.method, method_name(entry.method)) << action.name;
      EXPECT_EQ(action.request.risk, entry.risk) << action.name;
      EXPECT_EQ(action.request.deletes_data, entry.deletes_data) << action.name;
      // Compares addresses, not names: the lookup has to return the table's own entry. Two actions
      // with the same name in a group would fail here, since a lookup by name can return only one
      // of them.
      EXPECT_EQ(find_advanced_action(group, action.name), &entry);
    }
    total += group.actions.size();
  }
  // A written-out count, so adding or removing an action means changing this number too.
  EXPECT_EQ(total, 144u);
  EXPECT_EQ(find_advanced_group("quota"), nullptr);
  // The action is picked by position, group 4 and action 0, so reordering the table can change the
  // label.
  EXPECT_EQ(advanced_command_label(*find_advanced_group("ap"), advanced_groups()[4].actions[0]),
            "jov-zib ap delete");
}

// The describe document lists every action once, in its own order.
TEST(AdvancedTables, DescribeListNamesEveryActionOnce) {
  for (const AdvancedGroup& group : advanced_groups()) {
    const std::vector<const AdvancedAction*> listed = listed_actions(group);
    EXPECT_EQ(listed.size(), group.listed_order.size()) << group.name << " lists an unknown action";
    // The set drops repeats. An order that names one action twice and leaves out another gives one
    // pointer against two actions, and the size check fails.
    const std::set<const AdvancedAction*> distinct(listed.begin(), listed.end());
    EXPECT_EQ(distinct.size(), group.actions.size()) << group.name;
    for (const AdvancedAction& action : group.actions) {
      EXPECT_FALSE(listed_text(action).empty()) << group.name << " " << action.texts.name;
      EXPECT_FALSE(action.texts.listed_zh.empty()) << group.name << " " << action.texts.name;
    }
  }
  // Positions count from zero, so these lines pin the fourth and the twentieth listed action.
  const AdvancedGroup& data_process = *find_advanced_group("data-process");
  EXPECT_EQ(listed_actions(data_process)[3]->texts.name, "set-image-style");
  EXPECT_EQ(listed_text(*listed_actions(data_process)[3]), "Set image style with --config JSON");
  EXPECT_EQ(listed_actions(*find_advanced_group("accelerator"))[19]->texts.name, "create-prefetch-job");
}

// A request that removes what it names is destructive: its guard asks for
// --force. A DELETE always removes what it names.
TEST(AdvancedTables, EveryActionThatDeletesDataIsDestructive) {
  for (const AdvancedGroup& group : advanced_groups()) {
    for (const AdvancedAction& action : group.actions) {
      // Both rules run one way only: an action may delete data with a method other than DELETE.
      // Chained, they make every DELETE destructive.
      if (action.deletes_data) {
        EXPECT_TRUE(agent::is_destructive_risk(action.risk)) << group.name << " " << action.texts.name;
      }
      if (action.method == Method::DELETE) {
        EXPECT_TRUE(action.deletes_data) << group.name << " " << action.texts.name;
      }
    }
  }
}

}  // namespace
}  // namespace zib::jovzib::advanced
