// The compatibility catalog's risk is the one value its other views read:
// the destructive flag of the capabilities row, and the guard of the
// object-storage command that runs the compatibility command.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/destructive_risk.hpp"
#include "zib/src/registry/registry_guards.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::zibcli::handler {
namespace {

TEST(ZibCliOneRisk, TheDestructiveFlagIsTheRisk) {
  std::vector<std::string> destructive;
  for (const ZibCliCatalogEntry& entry : zib_cli_catalog()) {
    const nlohmann::json row = zib_cli_catalog_full_row(entry);
    EXPECT_EQ(row["destructive"], agent::is_destructive_risk(row["risk_level"].get<std::string>()))
        << entry.command;
    if (zib_cli_entry_destructive(entry)) destructive.emplace_back(entry.name);
  }
  // Copy and upload replace objects but delete none: they are medium.
  EXPECT_EQ(destructive, (std::vector<std::string>{"mv", "sync", "rm"}));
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
