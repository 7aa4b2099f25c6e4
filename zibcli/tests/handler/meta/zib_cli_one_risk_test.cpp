// The compatibility catalog follows the one destructive rule: a row is
// destructive exactly when its risk is high or critical, and such a command
// takes --force. Deleting data is a separate fact of the row, which the MCP
// server reads before it executes a call.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/destructive_risk.hpp"
#include "platform/cli/command_def.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {
namespace {

TEST(ZibCliOneRisk, TheDestructiveFlagMarksTheHighRiskCommands) {
  std::vector<std::string> destructive;
  std::vector<std::string> deleting;
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
    const nlohmann::json row = zib_cli_catalog_full_row(entry, "zib-cli");
    const bool high = agent::is_destructive_risk(row["risk_level"].get<std::string>());
    EXPECT_EQ(row["destructive"], high) << entry.command;
    EXPECT_EQ(agent::is_destructive_entry(entry), high) << entry.command;
    if (high) {
      EXPECT_TRUE(entry.supports_force) << entry.command;
      destructive.emplace_back(entry.name);
    }
    if (entry.deletes_data) {
      EXPECT_TRUE(high) << entry.command << " deletes data at less than high risk";
      deleting.emplace_back(entry.name);
    }
  }
  // Copy and upload are medium, as their object-storage twins: only the
  // commands that delete data are high or critical.
  EXPECT_EQ(destructive, (std::vector<std::string>{"mv", "sync", "rm"}));
  EXPECT_EQ(deleting, (std::vector<std::string>{"mv", "sync", "rm"}));
}

// Every command whose row is destructive accepts --force on the command line.
TEST(ZibCliOneRisk, EveryDestructiveCommandAcceptsForce) {
  platform::cli::CommandDef root("zib");
  cli::augment_zib_cli_subcommands(root);
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
    const platform::cli::CommandDef* command = root.find_subcommand(entry.name);
    ASSERT_NE(command, nullptr) << entry.command;
    const bool takes_force = std::any_of(command->args().begin(), command->args().end(),
                                         [](const platform::cli::ArgDef& arg) { return arg.answers_to_long("force"); });
    if (agent::is_destructive_entry(entry)) { EXPECT_TRUE(takes_force) << entry.command; }
  }
}

}  // namespace
}  // namespace zib::zibcli::handler
