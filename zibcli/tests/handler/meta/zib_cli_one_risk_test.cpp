// The compatibility catalog's risk is the one value describe, capabilities
// and the MCP hints show; its destructive flag marks the commands that
// delete data, which the guard of the object-storage command running them
// stops without --force.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/destructive_risk.hpp"
#include "zib/src/registry/registry_guards.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {
namespace {

TEST(ZibCliOneRisk, TheDestructiveFlagMarksTheHighRiskCommandsThatDelete) {
  std::vector<std::string> destructive;
  std::vector<std::string> high_without_deleting;
  for (const ZibCliCatalogEntry& entry : zib_cli_catalog()) {
    const nlohmann::json row = zib_cli_catalog_full_row(entry);
    const bool high = agent::is_destructive_risk(row["risk_level"].get<std::string>());
    EXPECT_EQ(row["destructive"], zib_cli_entry_destructive(entry)) << entry.command;
    if (zib_cli_entry_destructive(entry)) {
      EXPECT_TRUE(high) << entry.command << " deletes data at less than high risk";
      destructive.emplace_back(entry.name);
    } else if (high) {
      high_without_deleting.emplace_back(entry.name);
    }
  }
  EXPECT_EQ(destructive, (std::vector<std::string>{"mv", "sync", "rm"}));
  // Copy and upload replace objects, so their risk is high, but they delete
  // nothing and take no --force.
  EXPECT_EQ(high_without_deleting, (std::vector<std::string>{"cp", "put"}));
}

// A high-level compatibility command runs as the object-storage command of
// the same word, whose guard refuses it without --force: that guard stops
// exactly the commands the compatibility row calls destructive.
TEST(ZibCliOneRisk, TheGuardOfTheCommandRunStopsExactlyTheDestructiveRows) {
  for (const ZibCliCatalogEntry& entry : zib_cli_catalog()) {
    if (entry.group != kZibCliHighLevelGroup) continue;
    const std::string runs_as = "jov-zib " + std::string(entry.name);
    const auto guard = jovzib::registry::registry_guard_for_command(runs_as);
    ASSERT_TRUE(guard.has_value()) << runs_as;
    const bool stops = guard->enforced && agent::is_destructive_risk(guard->risk);
    EXPECT_EQ(stops, zib_cli_entry_destructive(entry)) << entry.command;
    EXPECT_EQ(!jovzib::registry::enforce_registry_guards(runs_as, false, false), stops) << entry.command;
  }
}

}  // namespace
}  // namespace zib::zibcli::handler
