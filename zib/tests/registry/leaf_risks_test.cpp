// Every low-level leaf of the object-storage set takes its risk from one
// row of a request table; its capability row and its guard read that row.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "agent/destructive_risk.hpp"
#include "zib/src/registry/advanced_tables.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/handler_requests.hpp"
#include "zib/src/registry/registry_guards.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

std::optional<RiskLevel> table_risk(std::string_view command) {
  if (const HandlerRequest* row = find_handler_request(command)) return row->risk;
  for (const advanced::AdvancedGroup& group : advanced::advanced_groups()) {
    for (const advanced::AdvancedAction& row : group.specs()) {
      if (row.command == command) return row.risk;
    }
  }
  return std::nullopt;
}

TEST(LeafRisks, EveryLowLevelLeafHasOneTableRowAndItsRowAndGuardFollowIt) {
  std::size_t leaves = 0;
  for (const CommandTreeEntry& entry : command_tree_entries()) {
    if (!entry.subcommands.empty()) continue;
    const std::optional<CapabilityRow> row = capability_row_for_command(entry.command, false, "jov-zib");
    if (!row || row->layer != "low_level") continue;
    ++leaves;
    const std::optional<RiskLevel> risk = table_risk(entry.command);
    ASSERT_TRUE(risk) << entry.command << " has no request row";
    EXPECT_EQ(row->risk_level, *risk) << entry.command;
    EXPECT_EQ(command_risk(entry.command), *risk) << entry.command;
    EXPECT_EQ(row->destructive, agent::is_destructive_risk(*risk)) << entry.command;
    const bool stopped = !enforce_registry_guards(entry.command, false, false);
    EXPECT_EQ(stopped, agent::is_destructive_risk(*risk)) << entry.command;
  }
  EXPECT_GT(leaves, 250u);
}

// The group tables' rates, a few of each kind; whatever the action is
// called, the table decides.
TEST(LeafRisks, TheTablesRateByWhatTheRequestDoes) {
  const std::map<std::string, RiskLevel> expected = {
      {"jov-zib object set-retention", RiskLevel::High},
      {"jov-zib object batch-delete", RiskLevel::Critical},
      {"jov-zib object form-upload", RiskLevel::Medium},
      {"jov-zib object seal-append", RiskLevel::Medium},
      {"jov-zib multipart list-parts", RiskLevel::Low},
      {"jov-zib multipart abort", RiskLevel::High},
      {"jov-zib acl set", RiskLevel::High},
      {"jov-zib cors delete", RiskLevel::Critical},
      {"jov-zib accelerator unbind-bucket", RiskLevel::High},
      {"jov-zib data-process get-job", RiskLevel::Low},
  };
  for (const auto& [command, risk] : expected) {
    EXPECT_EQ(table_risk(command), risk) << command;
    EXPECT_EQ(command_risk(command), risk) << command;
  }
}

// A command that sends no request of its own is low.
TEST(LeafRisks, UtilitiesWithoutARequestAreLow) {
  EXPECT_EQ(command_risk("jov-zib doctor"), RiskLevel::Low);
  EXPECT_EQ(command_risk("jov-zib capabilities"), RiskLevel::Low);
}

}  // namespace
}  // namespace zib::jovzib::registry
