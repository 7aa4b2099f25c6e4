/*
 * Pins the static command catalog and what is derived from it: completion words, rows, schemas,
 * skill domains and tool descriptors. The tests start from the catalog's order and contents and
 * follow them outward, so adding, moving or renaming a command changes expectations in several
 * places at once, among them the counts, the parameter table and the fixed descriptor indexes.
 * Lookup by full command path joins the parts: rows and schemas are both reached through it.
 */
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zibcli/src/handler/meta/zib_cli_completion.hpp"
#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

// Copies the commands into owned strings in catalog order, so they can be compared with a plain
// list.
std::vector<std::string> catalog_commands() {
  std::vector<std::string> out;
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) out.emplace_back(entry.command);
  return out;
}

// The order is part of the contract and is not alphabetical. The descriptor test further down
// picks entries by position, for example index 14 for zib config, so a command inserted in the
// middle shifts those indexes too.
TEST(ZibCliCatalog, HoldsTheNineteenCommandsInTheSetsOrder) {
  EXPECT_EQ(catalog_commands(),
            (std::vector<std::string>{"zib cp", "zib mv", "zib sync", "zib mkdir", "zib rm",
                                      "zib ls", "zib stat", "zib du", "zib find", "zib cat",
                                      "zib put", "zib presign", "zib capabilities", "zib api",
                                      "zib config", "zib completion", "zib serve", "zib skill",
                                      "zib doctor"}));
  std::size_t high_level = 0;
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
    // Group and layer are equal in every row, and the full command is "zib " followed by the short
    // name. A new row has to keep both relations.
    EXPECT_EQ(entry.group, entry.layer) << entry.command;
    EXPECT_EQ(entry.command, "zib " + std::string(entry.name));
    if (entry.group == kZibCliHighLevelGroup) ++high_level;
  }
  // Twelve high-level commands out of nineteen leave seven utilities, the same numbers that the
  // groups view of the capabilities reports.
  EXPECT_EQ(high_level, 12u);
  // The completion words come from the catalog.
  EXPECT_EQ(zib_cli_completion_words().size(), 19u);
  // The words are sorted, unlike the catalog, which starts with cp and ends with doctor. Checking
  // both ends is enough to notice a list left in catalog order.
  EXPECT_EQ(zib_cli_completion_words().front(), "api");
  EXPECT_EQ(zib_cli_completion_words().back(), "sync");
}

TEST(ZibCliCatalog, LookupIsExactAndWhole) {
  EXPECT_NE(find_zib_cli_catalog_entry("zib cp"), nullptr);
  EXPECT_NE(find_zib_cli_catalog_entry("zib doctor"), nullptr);
  // Lookup does not trim, fold case or collapse double spaces. The two subcommand paths have no
  // row of their own, although the schema lookup below does know them.
  for (std::string_view path : {"zib config show", "zib skill list", "zib-cli cp", "zib", "ZIB CP",
                                "zib  cp", "cp", " zib cp"}) {
    EXPECT_EQ(find_zib_cli_catalog_entry(path), nullptr) << path;
  }
  // The unknown action "zib config nope" gives no schema, so a bad subcommand does not fall back
  // to the schema of zib config.
  for (std::string_view path : {"zib-cli cp", "zib", "ZIB CP", "zib  cp", "cp", " zib cp", "zib config nope"}) {
    EXPECT_FALSE(zib_cli_command_schema(path).has_value()) << path;
  }
  // The actions of config and skill are described under their own paths.
  for (std::string_view path :
       {"zib config init", "zib config set", "zib config show", "zib skill export", "zib skill list"}) {
    auto schema = zib_cli_command_schema(path);
    ASSERT_TRUE(schema.has_value()) << path;
    EXPECT_EQ(schema->command, path);
  }
}

TEST(ZibCliCatalog, ParametersKeepTheirCountsAndRequiredFlags) {
  // The numbers cover a command's own parameters. Shared options such as profile and region are
  // not counted, which is why zib doctor and zib config have zero.
  const std::vector<std::pair<std::string_view, std::size_t>> counts = {
      {"zib cp", 29}, {"zib mv", 27}, {"zib sync", 30}, {"zib mkdir", 4}, {"zib rm", 21},
      {"zib ls", 9},  {"zib stat", 4}, {"zib du", 14},  {"zib find", 11}, {"zib cat", 5},
      {"zib put", 10}, {"zib presign", 5}, {"zib capabilities", 0}, {"zib api", 3},
      {"zib config", 0}, {"zib completion", 1}, {"zib serve", 3}, {"zib skill", 0},
      {"zib doctor", 0}};
  for (const auto& [path, count] : counts) {
    // The lookup result is dereferenced without a check, so each path in the table must be a
    // command of the catalog.
    EXPECT_EQ(find_zib_cli_catalog_entry(path)->parameters.size(), count) << path;
  }
  const json api = zib_cli_catalog_full_row(*find_zib_cli_catalog_entry("zib api"), "zib-cli");
  EXPECT_EQ(api["parameters"],
            json::parse(R"([{"name":"group","required":true,"description":"API metadata group name"},
                            {"name":"action","required":true,"description":"API metadata action name"},
                            {"name":"request","required":false,
                             "description":"Optional dry-run request JSON or file://path"}])"));
  // A command without listed actions still gets the key with an empty array, while the short name
  // is left out of the row altogether.
  EXPECT_EQ(api["api_actions"], json::array());
  EXPECT_FALSE(api.contains("name"));
  const json find = zib_cli_catalog_full_row(*find_zib_cli_catalog_entry("zib find"), "zib-cli");
  EXPECT_EQ(find["examples"], json::array({"zib-cli find zib://bucket/ --name \"*.log\""}));
  // The whole object is compared, so the compact row has exactly these five fields and an added
  // one fails here.
  EXPECT_EQ(zib_cli_catalog_compact_row(*find_zib_cli_catalog_entry("zib rm")),
            json::parse(R"({"command":"zib rm","group":"high_level","layer":"high_level",
                            "description":"Delete objects or prefixes","risk_level":"critical"})"));
}

TEST(ZibCliCatalog, SchemasAreBuiltFromTheRows) {
  // The schema reports the layer "meta", while the catalog row of the same command has equal group
  // and layer and is listed under utilities. The layer is therefore not copied from the row for
  // this command, whereas zib mv below keeps "high_level".
  const json doctor = agent::to_json(*zib_cli_command_schema("zib doctor"));
  EXPECT_EQ(doctor, json::parse(R"({"command":"zib doctor","description":"Environment diagnostics",
                                    "layer":"meta","risk_level":"low","supports_dry_run":false,
                                    "supports_pipe":false,"low_level_apis":[],"wraps_apis":[]})"));
  const json mv = agent::to_json(*zib_cli_command_schema("zib mv"));
  EXPECT_EQ(mv["risk_level"], "critical");
  EXPECT_EQ(mv["layer"], "high_level");
  // The size is asserted first because back() on an empty array is undefined.
  ASSERT_EQ(mv["low_level_apis"].size(), 11u);
  EXPECT_EQ(mv["low_level_apis"].back(), "DeleteObject");
  EXPECT_EQ(mv["wraps_apis"], mv["low_level_apis"]);
  for (const agent::CommandModelEntry& entry : zib_cli_catalog()) {
    // Among the catalog commands, cat alone is marked as supporting a pipe; the comparison also
    // fails if another command gains the flag.
    EXPECT_EQ(zib_cli_command_schema(entry.command)->supports_pipe, entry.name == "cat")
        << entry.command;
  }
}

TEST(ZibCliCatalog, SkillDomainsFollowGroupAndWord) {
  // High-level commands go to zib-transfer, and capabilities and doctor go to zib-admin.
  // Everything else lands in zib-shared, including the unknown "zib bucket", a path without its
  // "zib " prefix and one with an extra word, so a mistyped path gives a domain and not an error.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"zib cp", "zib-transfer"},     {"zib presign", "zib-transfer"},
      {"zib capabilities", "zib-admin"}, {"zib doctor", "zib-admin"},
      {"zib config", "zib-shared"},   {"zib api", "zib-shared"},
      {"zib serve", "zib-shared"},    {"zib bucket", "zib-shared"},
      {"doctor", "zib-shared"},       {"zib doctor extra", "zib-shared"}};
  for (const auto& [path, domain] : cases) EXPECT_EQ(zib_cli_skill_domain(path), domain) << path;
  // The nineteen commands reduce to three names, without duplicates and in sorted order.
  EXPECT_EQ(zib_cli_catalog_skill_names(),
            (std::vector<std::string>{"zib-admin", "zib-shared", "zib-transfer"}));
}

TEST(ZibCliToolDescriptors, OnePerCommandWithItsSchema) {
  const std::vector<ZibCliToolDescriptor> descriptors = zib_cli_tool_descriptors("zib-cli");
  ASSERT_EQ(descriptors.size(), 19u);
  EXPECT_EQ(descriptors[0].name, "zib_cp");
  // Descriptors follow the catalog order counted from zero: 5 is ls, 14 config, 15 completion and
  // 17 skill.
  EXPECT_EQ(descriptors[14].name, "zib_config");
  for (const ZibCliToolDescriptor& descriptor : descriptors) {
    EXPECT_EQ(descriptor.schema_version, "zib.skill.v1");
    const json& schema = descriptor.input_schema;
    EXPECT_EQ(schema["type"], "object");
    EXPECT_EQ(schema["additionalProperties"], false);
    // These nine options are added to every tool's properties besides the command's own
    // parameters.
    for (const char* global : {"execute", "dry_run", "describe", "profile", "output", "region",
                               "endpoint", "verbose", "quiet"}) {
      EXPECT_TRUE(schema["properties"].contains(global)) << descriptor.name << " " << global;
    }
    // The expected list is rebuilt from the catalog in parameter order, because JSON arrays
    // compare element by element. An empty vector converts to an empty array and not to null,
    // which matches commands with nothing required.
    std::vector<std::string> required;
    for (const agent::CommandModelParameter& parameter :
         find_zib_cli_catalog_entry(descriptor.command)->parameters) {
      if (parameter.required) required.emplace_back(parameter.name);
    }
    EXPECT_EQ(schema["required"], json(required)) << descriptor.name;
  }
  const json skill = descriptors[17].input_schema;
  // zib skill has no parameters of its own, so a size of nine proves that the shared options
  // checked above are the complete set.
  EXPECT_EQ(skill["properties"].size(), 9u);
  EXPECT_EQ(skill["required"], json::array());
  EXPECT_EQ(descriptors[0].input_schema["required"], json::array({"source", "destination"}));
  EXPECT_EQ(descriptors[15].input_schema["required"], json::array({"shell"}));
  EXPECT_EQ(descriptors[0].input_schema["properties"]["no-clobber"],
            json::parse(R"({"type":"boolean",
                            "description":"Fail when the destination already exists"})"));
  // The first 22 characters hold the whole command field and the first letter of the next key, so
  // this checks the order of the keys as well as the value.
  EXPECT_EQ(agent::to_json(descriptors[5]).dump().substr(0, 22), R"({"command":"zib ls","d)");
}

TEST(ZibCliToolDescriptors, ParameterTypesFollowTheParsersDefinition) {
  struct Case {
    std::string_view command;
    std::string_view name;
    std::string_view type;
  };
  // The type depends on the command and the exact parameter name. "Force" with a capital gives
  // "string", the same as a plain text parameter such as source, so a misspelt name is not
  // reported as an error.
  const Case cases[] = {
      {"zib cp", "no-clobber", "boolean"}, {"zib cp", "recursive", "boolean"},
      {"zib serve", "mcp", "boolean"},     {"zib ls", "max-keys", "integer"},
      {"zib serve", "port", "integer"},    {"zib du", "cost", "boolean"},
      {"zib du", "max-depth", "integer"},  {"zib du", "top-k", "integer"},
      {"zib rm", "force", "boolean"},      {"zib put", "no-clobber", "boolean"},
      {"zib cp", "source", "string"},      {"zib cp", "Force", "string"}};
  for (const Case& c : cases) {
    EXPECT_EQ(zib_cli_parameter_type(c.command, c.name), c.type) << c.command << " " << c.name;
  }
  EXPECT_EQ(zib_cli_tool_name("zib config"), "zib_config");
  // Spaces become underscores and hyphens stay, so "zib a-b c" turns into "zib_a-b_c".
  EXPECT_EQ(zib_cli_tool_name("zib a-b c"), "zib_a-b_c");
}

}  // namespace
}  // namespace zib::zibcli::handler
