// The advanced groups' tables against the command-line definitions.

#include "zib/src/registry/advanced_tables.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::advanced {
namespace {

// Ties three tables together: each text row must find its spec by name, and each command-line row
// must match the spec at the same index.
TEST(AdvancedTables, EveryActionOfTheCommandLineHasOneRow) {
  std::size_t total = 0;
  for (const AdvancedGroup& group : advanced_groups()) {
    const auto& specs = group.specs();
    const auto& actions = group.actions();
    EXPECT_EQ(specs.size(), actions.size()) << group.name;
    for (const AdvancedActionText& action : actions) {
      const AdvancedAction* spec = find_advanced_action(group, action.name);
      ASSERT_NE(spec, nullptr) << group.name << " " << action.name;
      EXPECT_EQ(spec->api, spec->description);
    }
    total += specs.size();
  }
  // Adding or removing an action changes this total, and the row test over the advanced request
  // tables expects the same number.
  EXPECT_EQ(total, 144u);
  for (const cli::GroupRow& row : cli::advanced_group_rows()) {
    const AdvancedGroup* group = find_advanced_group(row.name);
    ASSERT_NE(group, nullptr) << row.name;
    // Equal sizes are asserted, not just expected, because the loop below indexes both tables with
    // one counter.
    ASSERT_EQ(row.actions.size(), group->specs().size()) << row.name;
    for (std::size_t i = 0; i < row.actions.size(); ++i) {
      // The tables keep the order of the command-line definitions.
      EXPECT_EQ(group->specs()[i].command, std::string(group->label) + " " + row.actions[i].name);
    }
  }
  // Indices count from zero, so a row inserted before either of these shifts it and fails the
  // check.
  EXPECT_EQ(data_process_actions()[3].name, "set-image-style");
  EXPECT_EQ(accelerator_actions()[19].name, "create-prefetch-job");
}

}  // namespace
}  // namespace zib::jovzib::advanced
