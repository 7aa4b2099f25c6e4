#include "kelmor/src/handler/model/catalog.hpp"

#include "agent/command_model_rows.hpp"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

struct ExpectedEntry {
  std::string_view domain;
  std::string_view risk_level;
  std::size_t parameter_count;
  std::vector<std::string_view> required;
  std::string_view description;
};

const std::vector<ExpectedEntry>& expected_entries() {
  static const std::vector<ExpectedEntry> entries = {
      {"cp", "medium", 26, {"source", "destination"},
       "Copy local files, Kelmor files, or folders"},
      {"mv", "critical", 23, {"source", "destination"},
       "Move files or folders by same-space rename or copy plus source delete"},
      {"sync", "critical", 26, {"source", "destination"},
       "Synchronize source and destination incrementally"},
      {"crt", "medium", 10, {}, "Create an instance or space"},
      {"del", "critical", 5, {"force"}, "Delete an instance or space"},
      {"rm", "critical", 23, {"force"}, "Delete a file, folder, or recursively clear a space"},
      {"ls", "low", 12, {}, "List instances, spaces, or files by target depth"},
      {"stat", "low", 5, {"instance", "space"}, "Show instance, space, file, or folder metadata"},
      {"du", "low", 16, {}, "Calculate file size statistics for a folder"},
      {"find", "low", 13, {}, "Find files by name, size, or mtime"},
      {"cat", "low", 5, {"instance", "space"}, "Stream file content"},
      {"put", "medium", 7, {"path"}, "Upload stdin to a file"},
      {"mkdir", "medium", 5, {"instance", "space", "folder"}, "Create a folder"},
      {"capabilities", "low", 0, {}, "Discover CLI capabilities"},
      {"api", "medium", 4, {"group", "action"}, "Inspect API metadata; execution is unimplemented"},
      {"config", "medium", 0, {}, "Manage Kelmor CLI configuration"},
      {"completion", "low", 1, {"shell"},
       "Generate shell completion scripts and installation snippets for jov-kelmor-cli / jov-kelmor"},
      {"serve", "low", 3, {}, "Start registry-backed MCP server over stdio or local HTTP/SSE"},
      {"skill", "medium", 0, {},
       "List Kelmor skill metadata or export Markdown SKILL.md files for external Agents and "
       "adapters"},
      {"doctor", "low", 0, {}, "Environment diagnostics"},
      {"auth", "low", 5, {},
       "Inspect authentication status or manage OAuth. Unified uses the same-name external "
       "profile, ignores local AK/SK and OAuth credentials, and delegates login/logout to `jov "
       "login` / `jov logout`"},
  };
  return entries;
}

// The drive's full catalog row with the examples as the table stores them.
json stored_row(const agent::CommandModelEntry& entry) {
  return agent::catalog_full_row(entry, {.name_member = "domain"});
}

std::vector<std::string_view> required_names(const agent::CommandModelEntry& entry) {
  std::vector<std::string_view> names;
  for (const agent::CommandModelParameter& row : entry.parameters) {
    if (row.required) names.push_back(row.name);
  }
  return names;
}

TEST(KelmorCatalog, HoldsTheTwentyOneCommandsInOrderWithTheirMetadata) {
  const auto catalog = kelmor_command_catalog();
  const auto& expected = expected_entries();
  ASSERT_EQ(catalog.size(), 21u);
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    const agent::CommandModelEntry& entry = catalog[i];
    SCOPED_TRACE(std::string(expected[i].domain));
    EXPECT_EQ(entry.name, expected[i].domain);
    EXPECT_EQ(entry.command, "jov-kelmor " + std::string(expected[i].domain));
    EXPECT_EQ(entry.description, expected[i].description);
    EXPECT_EQ(agent::risk_level_name(entry.risk_level), expected[i].risk_level);
    EXPECT_EQ(entry.parameters.size(), expected[i].parameter_count);
    EXPECT_EQ(required_names(entry), expected[i].required);
    const bool high_level = i < 13;
    EXPECT_EQ(entry.group, high_level ? kKelmorHighLevelGroup : kKelmorUtilityGroup);
    EXPECT_EQ(entry.layer, high_level ? kKelmorHighLevelLayer : kKelmorUtilityLayer);
    EXPECT_FALSE(entry.examples.empty());
  }
}

TEST(KelmorCatalog, ParameterNamesAreUniqueWithinAnEntryAndRowsAreComplete) {
  std::size_t total_rows = 0;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    std::set<std::string_view> names;
    for (const agent::CommandModelParameter& row : entry.parameters) {
      EXPECT_TRUE(names.insert(row.name).second) << entry.command << " repeats " << row.name;
      EXPECT_FALSE(row.name.empty());
      EXPECT_FALSE(row.name.starts_with("-")) << row.name;
      EXPECT_FALSE(row.description.empty()) << entry.command << " " << row.name;
    }
    total_rows += entry.parameters.size();
  }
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
    EXPECT_NE(entry.risk_level, agent::RiskLevel::High) << entry.command;
  }
  EXPECT_EQ(destructive, (std::vector<std::string_view>{"mv", "sync", "del", "rm"}));
  EXPECT_EQ(forceable, (std::vector<std::string_view>{"cp", "mv", "sync", "del", "rm"}));
  EXPECT_EQ(without_dry_run, (std::vector<std::string_view>{"completion", "doctor"}));
}

TEST(KelmorCatalog, ExamplesUseTheLongProgramNameExceptTheLastAuthExample) {
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    for (std::size_t i = 0; i < entry.examples.size(); ++i) {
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
    "layer": "high_level",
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
  EXPECT_EQ(mkdir.dump().substr(0, 16), R"({"api_actions":[)");
}

TEST(KelmorCatalogSerialization, EmptyListsStayEmptyArrays) {
  for (std::string_view path : {"jov-kelmor capabilities", "jov-kelmor config", "jov-kelmor skill",
                                "jov-kelmor doctor"}) {
    const json entry = stored_row(*find_kelmor_catalog_entry(path));
    EXPECT_EQ(entry["parameters"], json::array()) << path;
  }
  for (std::string_view path : {"jov-kelmor capabilities", "jov-kelmor config",
                                "jov-kelmor completion", "jov-kelmor skill", "jov-kelmor doctor",
                                "jov-kelmor auth"}) {
    const json entry = stored_row(*find_kelmor_catalog_entry(path));
    EXPECT_EQ(entry["api_actions"], json::array()) << path;
  }
  EXPECT_EQ(agent::catalog_parameter_rows({}), json::array());
}

}  // namespace
}  // namespace zib::kelmor::handler
