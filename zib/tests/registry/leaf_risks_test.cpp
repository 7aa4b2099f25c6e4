// Every low-level leaf of the object-storage set takes its risk from one
// place: the request its entry (parser row) states; its capability row and
// its guard read that.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "agent/destructive_risk.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/entry_requests.hpp"
#include "zib/src/registry/registry_guards.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

// What the entry of a command says of its risk.
struct TableRow {
  RiskLevel risk = RiskLevel::Low;
  bool deletes_data = false;
};

// The request the entry of "jov-zib {group} {action}" states, if it states one.
std::optional<cli::ActionRequest> leaf_entry_request(std::string_view command) {
  constexpr std::string_view kPrefix = "jov-zib ";
  if (!command.starts_with(kPrefix)) return std::nullopt;
  command.remove_prefix(kPrefix.size());
  const std::size_t blank = command.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const cli::GroupRow* group = cli::find_low_level_group(command.substr(0, blank));
  if (group == nullptr || group->name != command.substr(0, blank)) return std::nullopt;
  const cli::ActionRow* action = cli::find_low_level_action(*group, command.substr(blank + 1));
  if (action == nullptr || action->request.method.empty()) return std::nullopt;
  return action->request;
}

std::optional<TableRow> table_row(std::string_view command) {
  if (const std::optional<cli::ActionRequest> request = leaf_entry_request(command)) {
    return TableRow{request->risk, request->deletes_data};
  }
  if (const EntryRequest* row = find_entry_request(command)) return TableRow{row->risk, row->deletes_data};
  return std::nullopt;
}

std::optional<RiskLevel> table_risk(std::string_view command) {
  const std::optional<TableRow> row = table_row(command);
  if (!row) return std::nullopt;
  return row->risk;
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

// Whether a leaf deletes data is a field of its entry: a DELETE request
// always does, what deletes data is high or critical and every critical leaf
// deletes data. Every high-risk leaf, whether it deletes data or not, is
// guarded by its entry.
TEST(LeafRisks, WhatDeletesDataIsHighRiskAndEveryHighRiskLeafIsGuardedByItsEntry) {
  std::size_t deleting = 0;
  std::size_t guarded_writes = 0;
  for (const CommandTreeEntry& entry : command_tree_entries()) {
    if (!entry.subcommands.empty()) continue;
    const std::optional<CapabilityRow> row = capability_row_for_command(entry.command, false, "jov-zib");
    if (!row || row->layer != "low_level") continue;
    const std::optional<TableRow> table = table_row(entry.command);
    const std::optional<RegistryGuard> guard = registry_guard_for_command(entry.command);
    ASSERT_TRUE(table) << entry.command;
    ASSERT_TRUE(guard) << entry.command;
    EXPECT_EQ(command_deletes_data(entry.command), table->deletes_data) << entry.command;
    EXPECT_EQ(guard->deletes_data, table->deletes_data) << entry.command;
    if (row->method == "DELETE") {
      EXPECT_TRUE(table->deletes_data) << entry.command << " sends a DELETE";
    }
    if (table->deletes_data) {
      EXPECT_TRUE(agent::is_destructive_risk(table->risk)) << entry.command << " deletes data at low risk";
    }
    if (table->risk == RiskLevel::Critical) {
      EXPECT_TRUE(table->deletes_data) << entry.command << " is critical and deletes nothing";
    }
    EXPECT_EQ(guard->enforced, agent::is_destructive_risk(table->risk)) << entry.command;
    deleting += table->deletes_data ? 1 : 0;
    guarded_writes += guard->enforced && !table->deletes_data ? 1 : 0;
  }
  EXPECT_GT(deleting, 40u);
  EXPECT_GT(guarded_writes, 1u);
}

TEST(LeafRisks, TheEntryOfAFewLeavesSaysWhetherTheyDeleteData) {
  struct Case {
    std::string_view command;
    std::string_view method;
    RiskLevel risk;
    bool deletes_data;
  };
  const Case cases[] = {
      {"jov-zib object delete", "DELETE", RiskLevel::Critical, true},
      {"jov-zib object batch-delete", "POST", RiskLevel::Critical, true},  // a POST of many deletes
      {"jov-zib multipart abort", "DELETE", RiskLevel::High, true},
      {"jov-zib accelerator unbind-bucket", "DELETE", RiskLevel::High, true},
      {"jov-zib object set-retention", "PUT", RiskLevel::High, false},
      {"jov-zib acl set", "PUT", RiskLevel::High, false},
      {"jov-zib object rename", "PUT", RiskLevel::Medium, false},
      {"jov-zib bucket list", "GET", RiskLevel::Low, false},
  };
  std::size_t stated = 0;
  for (const Case& c : cases) {
    if (const std::optional<cli::ActionRequest> request = leaf_entry_request(c.command)) {
      ++stated;
      EXPECT_EQ(request->method, c.method) << c.command;
      EXPECT_EQ(request->risk, c.risk) << c.command;
      EXPECT_EQ(request->deletes_data, c.deletes_data) << c.command;
    }
    const std::optional<CapabilityRow> row = capability_row_for_command(c.command, false, "jov-zib");
    ASSERT_TRUE(row) << c.command;
    EXPECT_EQ(row->method, std::optional<std::string>(c.method)) << c.command;
    const std::optional<CommandSafety> safety = command_safety(c.command);
    ASSERT_TRUE(safety) << c.command;
    EXPECT_EQ(safety->risk, c.risk) << c.command;
    EXPECT_EQ(safety->deletes_data, c.deletes_data) << c.command;
  }
  // Every leaf among them states it in its entry.
  EXPECT_EQ(stated, std::size(cases));
  // A high-level command keeps the field in its curated row.
  for (std::string_view command : {"jov-zib rm", "jov-zib rb", "jov-zib mv", "jov-zib sync"}) {
    EXPECT_TRUE(command_deletes_data(command)) << command;
  }
  for (std::string_view command : {"jov-zib restore", "jov-zib cp", "jov-zib api", "jov-zib nosuch drop-all"}) {
    EXPECT_FALSE(command_deletes_data(command)) << command;
  }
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

// The core groups state the request of every action in its entry, and the
// registry reads it there.
TEST(LeafRisks, TheCoreGroupsStateEveryRequestInTheirEntries) {
  std::size_t actions = 0;
  for (const std::string_view name : {"bucket", "object", "multipart", "turbo"}) {
    const cli::GroupRow* group = cli::find_low_level_group(name);
    ASSERT_NE(group, nullptr) << name;
    for (const cli::ActionRow& action : group->actions) {
      ++actions;
      const std::string command = "jov-zib " + group->name + " " + action.name;
      EXPECT_FALSE(action.request.api.empty()) << command;
      EXPECT_FALSE(action.request.method.empty()) << command;
      const EntryRequest* row = find_entry_request(command);
      ASSERT_NE(row, nullptr) << command;
      EXPECT_EQ(row->api, action.request.api) << command;
      EXPECT_EQ(row->method, action.request.method) << command;
      EXPECT_EQ(row->risk, action.request.risk) << command;
      EXPECT_EQ(row->deletes_data, action.request.deletes_data) << command;
      EXPECT_EQ(command_risk(command), action.request.risk) << command;
    }
  }
  EXPECT_EQ(actions, 50u);
}

// A command that sends no request of its own is low.
TEST(LeafRisks, UtilitiesWithoutARequestAreLow) {
  EXPECT_EQ(command_risk("jov-zib doctor"), RiskLevel::Low);
  EXPECT_EQ(command_risk("jov-zib capabilities"), RiskLevel::Low);
}

}  // namespace
}  // namespace zib::jovzib::registry
