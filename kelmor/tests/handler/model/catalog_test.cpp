/*
 * Pins the command catalog, the static table that the help, risk and skill views draw on, against
 * the real command-line parser and against its own rules. Some tests walk every entry and check
 * properties such as matching risk lookups, unique parameter names and the order of groups. Others
 * fix exact lists and totals, so a deliberate change to the catalog has to be made here as well.
 * The lookup and serialisation tests then check exact path matching and the full JSON form of an
 * entry.
 */
#include "kelmor/src/handler/model/catalog.hpp"

#include "agent/command_model_rows.hpp"
#include "agent/describe.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"
#include "platform/cli/command_def.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// The drive's full catalog row with the examples as the table stores them.
json stored_row(const agent::CommandModelEntry& entry) {
  // The option sets the key under which the entry's name is written: mkdir appears as "domain":
  // "mkdir".
  return agent::catalog_full_row(entry, {.name_member = "domain"});
}

// The drive set's command words as its parser lists them.
std::vector<std::string> parser_command_words() {
  platform::cli::CommandDef root("jov-kelmor");
  cli::augment_kelmor_subcommands(root);
  std::vector<std::string> words;
  for (const platform::cli::CommandDef& command : root.subcommands()) {
    // The parser's help command has no catalog entry, so it is skipped to make the two lists
    // comparable.
    if (command.name() != "help") words.push_back(command.name());
  }
  return words;
}

// The comparison is by position, so a command added to the parser needs a catalog entry at the
// same place. The domains are the same names in sorted order, which is why a sorted copy is
// compared.
TEST(KelmorCatalog, HoldsOneEntryForEachCommandOfTheParserInItsOrder) {
  std::vector<std::string> names;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) names.emplace_back(entry.name);
  EXPECT_EQ(names, parser_command_words());
  EXPECT_EQ(names.size(), 21u);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(kelmor_catalog_domains(), sorted);
}

// What every view of an entry relies on: its command path, a description,
// a risk that the risk lookup agrees with, examples, and one group and layer
// that go together, the high-level commands first.
TEST(KelmorCatalog, EveryEntryIsCompleteAndAgreesWithItsRiskLookup) {
  // Set at the first utility entry and never cleared, so any high-level entry that follows is
  // reported as out of order.
  bool in_utilities = false;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_EQ(entry.command, std::string(kKelmorCommandPrefix) + std::string(entry.name));
    // This compares addresses: the lookup must return the table's own entry and not a copy. The
    // loop variable has to remain a reference for this to work.
    EXPECT_EQ(find_kelmor_catalog_entry(entry.command), &entry);
    EXPECT_FALSE(entry.description.empty());
    EXPECT_EQ(kelmor_command_risk(entry.command), agent::risk_level_name(entry.risk_level));
    EXPECT_EQ(kelmor_command_risk_level(entry.command), entry.risk_level);
    EXPECT_FALSE(entry.examples.empty());
    const bool high_level = entry.group == kKelmorHighLevelGroup;
    EXPECT_TRUE(high_level || entry.group == kKelmorUtilityGroup) << entry.group;
    EXPECT_EQ(entry.layer, high_level ? kKelmorHighLevelLayer : kKelmorUtilityLayer);
    if (!high_level) in_utilities = true;
    EXPECT_FALSE(high_level && in_utilities) << "a high-level command after the utilities";
  }
  // A path without an entry is reported as "low" and not as an error, so the result alone does not
  // show that a command exists.
  EXPECT_EQ(kelmor_command_risk("jov-kelmor nothing"), "low");
}

// A command that deletes data is critical and can be forced; a positional
// parameter such as cp's source is required.
TEST(KelmorCatalog, DestructiveCommandsAreCriticalAndTransfersNameBothEnds) {
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    // The rule runs one way only: a destructive command must be critical and forceable, but a
    // forceable one need not be destructive, as cp shows.
    if (!agent::is_destructive_entry(entry)) continue;
    EXPECT_EQ(entry.risk_level, agent::RiskLevel::Critical) << entry.command;
    EXPECT_TRUE(entry.supports_force) << entry.command;
  }
  for (std::string_view path : {"jov-kelmor cp", "jov-kelmor mv", "jov-kelmor sync"}) {
    const agent::CommandModelEntry* entry = find_kelmor_catalog_entry(path);
    ASSERT_NE(entry, nullptr) << path;
    // Required names are collected in table order, so this also fixes source before destination.
    std::vector<std::string_view> required;
    for (const agent::CommandModelParameter& row : entry->parameters) {
      if (row.required) required.push_back(row.name);
    }
    EXPECT_EQ(required, (std::vector<std::string_view>{"source", "destination"})) << path;
  }
}

TEST(KelmorCatalog, ParameterNamesAreUniqueWithinAnEntryAndRowsAreComplete) {
  std::size_t total_rows = 0;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    std::set<std::string_view> names;
    for (const agent::CommandModelParameter& row : entry.parameters) {
      // insert returns false in second when the name is already in the set, which points to the
      // repeated parameter.
      EXPECT_TRUE(names.insert(row.name).second) << entry.command << " repeats " << row.name;
      EXPECT_FALSE(row.name.empty());
      // Names are stored without dashes: "by-name", not "--by-name".
      EXPECT_FALSE(row.name.starts_with("-")) << row.name;
      EXPECT_FALSE(row.description.empty()) << entry.command << " " << row.name;
    }
    total_rows += entry.parameters.size();
  }
  // The sum over all 21 entries; adding or removing a parameter anywhere changes it.
  EXPECT_EQ(total_rows, 189u);
}

TEST(KelmorCatalog, SafetyFlagsFollowTheCommands) {
  std::vector<std::string_view> destructive;
  std::vector<std::string_view> forceable;
  std::vector<std::string_view> without_dry_run;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    if (agent::is_destructive_entry(entry)) destructive.push_back(entry.name);
    if (entry.supports_force) forceable.push_back(entry.name);
    if (!entry.supports_dry_run) without_dry_run.push_back(entry.name);
    // No entry uses the High level, so each command is either critical or below High.
    EXPECT_NE(entry.risk_level, agent::RiskLevel::High) << entry.command;
  }
  // The names were gathered in catalog order, so these lists check the order as well as the
  // members. cp can be forced but is not counted as destructive.
  EXPECT_EQ(destructive, (std::vector<std::string_view>{"mv", "sync", "del", "rm"}));
  EXPECT_EQ(forceable, (std::vector<std::string_view>{"cp", "mv", "sync", "del", "rm"}));
  EXPECT_EQ(without_dry_run, (std::vector<std::string_view>{"completion", "doctor"}));
}

TEST(KelmorCatalog, ExamplesUseTheLongProgramNameExceptTheLastAuthExample) {
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    for (std::size_t i = 0; i < entry.examples.size(); ++i) {
      // Adding 1 to i instead of subtracting 1 from size() avoids unsigned wraparound for an empty
      // list.
      const bool last_auth = entry.name == "auth" && i + 1 == entry.examples.size();
      if (last_auth) {
        EXPECT_EQ(entry.examples[i], "jov login");
      } else {
        EXPECT_TRUE(entry.examples[i].starts_with("jov-kelmor-cli ")) << entry.examples[i];
      }
    }
  }
  const agent::CommandModelEntry* api = find_kelmor_catalog_entry("jov-kelmor api");
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->examples[1],
            R"(jov-kelmor-cli api instance create --dry-run --request '{"name":"demo"}')");
  const agent::CommandModelEntry* auth = find_kelmor_catalog_entry("jov-kelmor auth");
  ASSERT_NE(auth, nullptr);
  EXPECT_TRUE(auth->examples[1].starts_with(
      "jov-kelmor-cli --auth-mode oauth auth login --instance inst-1 --auth-endpoint https://"));
}

// Letter case, extra spaces, a missing set name and the long program name all cause a miss, and
// "jov-kelmor c" shows that a prefix is not enough. Subcommands such as "config show" have no
// entry of their own; only their parent command does.
TEST(KelmorCatalogLookup, MatchesTheWholePathExactly) {
  const agent::CommandModelEntry* cp = find_kelmor_catalog_entry("jov-kelmor cp");
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->name, "cp");
  EXPECT_EQ(find_kelmor_catalog_entry("jov-kelmor config")->name, "config");
  EXPECT_EQ(find_kelmor_catalog_entry("jov-kelmor skill")->name, "skill");

  for (std::string_view miss :
       {"JOV-KELMOR CP", "jov-kelmor cp ", "jov-kelmor  cp", " jov-kelmor cp", "cp",
        "jov-kelmor-cli cp", "jov-kelmor", "", "jov-kelmor config show", "jov-kelmor config init",
        "jov-kelmor config set", "jov-kelmor skill list", "jov-kelmor skill export",
        "jov-kelmor c"}) {
    EXPECT_EQ(find_kelmor_catalog_entry(miss), nullptr) << "'" << miss << "'";
  }
}

TEST(KelmorCatalogSerialization, WritesEveryFieldOfAnEntry) {
  const json mkdir = stored_row(*find_kelmor_catalog_entry("jov-kelmor mkdir"));
  EXPECT_EQ(mkdir, json::parse(R"({
    "api_actions": ["get_instance", "get_space", "create_folder"],
    "command": "jov-kelmor mkdir",
    "description": "Create a folder",
    "destructive": false,
    "domain": "mkdir",
    "examples": ["jov-kelmor-cli mkdir kelmor://inst/space/docs/new/",
                 "jov-kelmor-cli mkdir kelmor://inst/space/docs/new/deep/ --parents"],
    "group": "High-Level",
    "layer": "high-level",
    "parameters": [
      {"description": "Treat Kelmor instance/space target segments as names and resolve them to IDs",
       "name": "by-name", "required": false},
      {"description": "Kelmor instance identifier", "name": "instance", "required": true},
      {"description": "Kelmor space identifier", "name": "space", "required": true},
      {"description": "Folder path inside the space", "name": "folder", "required": true},
      {"description": "Create parent folders as needed", "name": "parents", "required": false}
    ],
    "risk_level": "medium",
    "supports_dry_run": true,
    "supports_force": false
  })"));
  // Comparing json objects ignores the order in which keys are written, so the text is checked
  // separately: the first 16 characters must open the api_actions array.
  EXPECT_EQ(mkdir.dump().substr(0, 16), R"({"api_actions":[)");
}

TEST(KelmorCatalogSerialization, EmptyListsStayEmptyArrays) {
  for (std::string_view path : {"jov-kelmor capabilities", "jov-kelmor config", "jov-kelmor skill",
                                "jov-kelmor doctor"}) {
    const json entry = stored_row(*find_kelmor_catalog_entry(path));
    EXPECT_EQ(entry["parameters"], json::array()) << path;
  }
  // completion and auth appear only in this second list: they have no API actions, but the test
  // does not claim that their parameters are empty.
  for (std::string_view path : {"jov-kelmor capabilities", "jov-kelmor config",
                                "jov-kelmor completion", "jov-kelmor skill", "jov-kelmor doctor",
                                "jov-kelmor auth"}) {
    const json entry = stored_row(*find_kelmor_catalog_entry(path));
    EXPECT_EQ(entry["api_actions"], json::array()) << path;
  }
  // The row builder itself must also return [] for no parameters, since a default-constructed json
  // would be null.
  EXPECT_EQ(agent::catalog_parameter_rows({}), json::array());
}

}  // namespace
}  // namespace zib::kelmor::handler
