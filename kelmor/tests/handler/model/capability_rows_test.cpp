/*
 * Tests the two JSON views of a catalog entry. The compact row holds the scalar fields and the API
 * actions, while the detail is the full catalog row with the program name in its examples replaced
 * by a given prefix.
 */
#include "kelmor/src/handler/model/capability_rows.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

TEST(KelmorCapabilityRow, CompactRowHoldsTheScalarFieldsAndApiActions) {
  // The lookup result is dereferenced directly, so the command must exist in the catalog.
  // Comparing the whole object also proves that examples and parameters are left out.
  const json row = kelmor_capability_row(*find_kelmor_catalog_entry("jov-kelmor stat"));
  EXPECT_EQ(row, json::parse(R"({
    "api_actions": ["get_instance", "get_space", "head_file"],
    "command": "jov-kelmor stat",
    "description": "Show file or folder metadata",
    "destructive": false,
    "domain": "stat",
    "group": "High-Level",
    "layer": "high-level",
    "risk_level": "low",
    "supports_dry_run": true,
    "supports_force": false
  })"));

  const json config = kelmor_capability_row(*find_kelmor_catalog_entry("jov-kelmor config"));
  EXPECT_EQ(config["api_actions"], json::array());
  EXPECT_EQ(config["group"], "Capabilities / Utilities");
  EXPECT_EQ(config["layer"], "utility");
}

TEST(KelmorCapabilityRow, DetailIsTheSerializedEntryWithRewrittenExamples) {
  const agent::CommandModelEntry& put = *find_kelmor_catalog_entry("jov-kelmor put");
  const json detail = kelmor_capability_detail(put, "kl");
  json expected = agent::catalog_full_row(put, {.name_member = "domain"});
  // The program name occurs twice in this pipeline, so the rewrite must also reach the one after
  // the last pipe.
  expected["examples"] = json::array(
      {"kl cat kelmor://inst/space/docs/a.txt | gzip | kl put kelmor://inst/space/docs/a.txt.gz"});
  EXPECT_EQ(detail, expected);
  EXPECT_EQ(detail["parameters"].size(), 7u);
}

// With the default prefix the rewrite must change nothing, including an example that does not
// start with the program name, such as auth's "jov login".
TEST(KelmorCapabilityRow, EveryEntryKeepsItsExamplesInOrderUnderTheDefaultPrefix) {
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    EXPECT_EQ(kelmor_capability_detail(entry, kDefaultKelmorExamplePrefix),
              agent::catalog_full_row(entry, {.name_member = "domain"}))
        << entry.command;
  }
}

TEST(KelmorCapabilityRow, DetailOfAnEntryWithoutListsHasEmptyArrays) {
  // Built by hand, because every catalog entry has examples. Lists left unset must serialise as []
  // and not as null.
  const agent::CommandModelEntry bare{.command = "jov-kelmor bare", .name = "bare"};
  const json detail = kelmor_capability_detail(bare, kDefaultKelmorExamplePrefix);
  EXPECT_EQ(detail["examples"], json::array());
  EXPECT_EQ(detail["parameters"], json::array());
  EXPECT_EQ(detail["api_actions"], json::array());
}

}  // namespace
}  // namespace zib::kelmor::handler
