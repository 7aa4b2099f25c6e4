/*
 * Checks how one command entry is looked up and turned into the different rows and JSON shapes
 * that describe it. Two fixtures drive the tests: kMove fills in nearly every field, and kBare
 * sets only its command, name and layer, so it shows the defaults. Expected values are written out
 * by hand from those fixtures, so a change to a fixture's text or order must be carried into the
 * assertions below.
 */
#include "agent/command_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/command_model_rows.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

constexpr std::string_view kApis[] = {"GetThing", "PutThing"};
// The last parameter leaves out its location on purpose: the capability row is expected to print
// the default as "flag".
constexpr CommandModelParameter kParameters[] = {
    {"source", "Where from", true, ParameterLocation::Path},
    {"tag", "A label", false, ParameterLocation::Header},
    {"force", "Allow it", false},
};
// Both examples start with the eight characters `tool-cli`, which short_prefix relies on.
constexpr std::string_view kExamples[] = {"tool-cli move a b", "tool-cli move a b --force"};
constexpr std::string_view kFormats[] = {"json", "yaml"};
constexpr std::string_view kGuards[] = {"checks the target first"};
constexpr std::string_view kRelated[] = {"tool copy"};

// Critical risk makes this the destructive case, and its name differs from its command so that the
// two cannot be confused in the output.
constexpr CommandModelEntry kMove{.command = "tool move",
                                  .name = "move",
                                  .group = "high",
                                  .layer = "high_level",
                                  .description = "Move a thing",
                                  .risk_level = RiskLevel::Critical,
                                  .api_actions = kApis,
                                  .endpoint_kind = "DataPlane",
                                  .method = "PUT",
                                  .parameters = kParameters,
                                  .examples = kExamples,
                                  .supports_force = true,
                                  .supports_dry_run = true,
                                  .output_formats = kFormats,
                                  .body_contract = "JSON body",
                                  .consistency_guards = kGuards,
                                  .related_commands = kRelated,
                                  .writes = true,
                                  .deletes_data = true};
// No risk level is given, and the tests below expect it to read as Low.
constexpr CommandModelEntry kBare{.command = "tool bare", .name = "bare", .layer = "meta"};
// Lookup results are compared with the addresses of these elements, so the order here fixes the
// indexes used in the lookup test.
constexpr CommandModelEntry kModelTable[] = {kMove, kBare};

// Drops the first eight characters and puts `t` in their place: `tool-cli move a b` becomes `t
// move a b`. An example shorter than eight characters would make substr throw.
std::string short_prefix(std::string_view example) { return "t" + std::string(example.substr(8)); }

TEST(CommandModelEntry, LookupMatchesTheWholeCommandOnly) {
  // Comparing pointers shows that the lookup returns the table's own element, not a copy or an
  // equal entry from elsewhere.
  EXPECT_EQ(find_command_model_entry(kModelTable, "tool move"), &kModelTable[0]);
  EXPECT_EQ(find_command_model_entry(kModelTable, "tool bare"), &kModelTable[1]);
  // The misses cover a shorter prefix, a trailing space, different case, the bare name and the
  // empty string, so loosened matching of any of these kinds fails here.
  for (std::string_view miss : {"tool", "tool move ", "TOOL MOVE", "move", ""}) {
    EXPECT_EQ(find_command_model_entry(kModelTable, miss), nullptr) << "'" << miss << "'";
  }
}

TEST(CommandModelEntry, DestructiveFollowsTheRisk) {
  const struct {
    RiskLevel risk;
    // The line falls between Medium and High. Each case is checked through the predicate, the
    // capability row, the compact row and the force rule, so that the four cannot drift apart.
    bool destructive;
  } cases[] = {{RiskLevel::Low, false}, {RiskLevel::Medium, false}, {RiskLevel::High, true},
               {RiskLevel::Critical, true}};
  for (const auto& c : cases) {
    // A fresh copy of kBare per case means the risk level is the only thing that varies.
    CommandModelEntry entry = kBare;
    entry.risk_level = c.risk;
    EXPECT_EQ(is_destructive_entry(entry), c.destructive) << risk_level_name(c.risk);
    EXPECT_EQ(to_capability_row(entry, false, {}).destructive, c.destructive);
    EXPECT_EQ(catalog_compact_row(entry, {})["destructive"], c.destructive);
    const ForceRuleRow rule = force_rule_row(entry);
    EXPECT_EQ(rule.risk_level, risk_level_name(c.risk));
    EXPECT_EQ(rule.destructive, c.destructive);
  }
}

TEST(ToCapabilityRow, CarriesEveryFieldWithTheExamplesRewritten) {
  const CapabilityRow row = to_capability_row(kMove, true, short_prefix);
  EXPECT_EQ(row.command, "tool move");
  EXPECT_EQ(row.group, "high");
  EXPECT_EQ(row.layer, "high_level");
  EXPECT_EQ(row.description, "Move a thing");
  EXPECT_EQ(row.risk_level, RiskLevel::Critical);
  EXPECT_TRUE(row.destructive);
  EXPECT_EQ(row.apis, (std::vector<std::string>{"GetThing", "PutThing"}));
  EXPECT_EQ(row.endpoint_rule, "DataPlane");
  EXPECT_EQ(row.method, "PUT");
  EXPECT_TRUE(row.supports_describe);
  EXPECT_TRUE(row.supports_dry_run);
  EXPECT_TRUE(row.supports_force);
  EXPECT_FALSE(row.supports_pipe);
  EXPECT_EQ(row.supports_output_formats, (std::vector<std::string>{"json", "yaml"}));
  EXPECT_EQ(row.body_contract, "JSON body");
  EXPECT_EQ(row.consistency_guards, (std::vector<std::string>{"checks the target first"}));
  EXPECT_EQ(row.examples, (std::vector<std::string>{"t move a b", "t move a b --force"}));
  EXPECT_EQ(row.related_commands, (std::vector<std::string>{"tool copy"}));
  // ASSERT stops the test here if the parameters are absent, before their JSON form is compared.
  ASSERT_TRUE(row.parameters);
  // Parsed JSON objects compare by content, so member order inside each object does not matter,
  // but the order of the parameters in the array does.
  EXPECT_EQ(to_json(row)["parameters"], json::parse(R"([
    {"name": "source", "location": "path", "required": true, "description": "Where from"},
    {"name": "tag", "location": "header", "required": false, "description": "A label"},
    {"name": "force", "location": "flag", "required": false, "description": "Allow it"}])"));
}

TEST(ToCapabilityRow, LeavesOutWhatTheEntryDoesNotHoldOrWasNotAskedFor) {
  // The same entry yields no parameters when the flag is false, so absence here reflects the
  // request and not the entry.
  EXPECT_FALSE(to_capability_row(kMove, false, short_prefix).parameters);
  // With an empty rewriter the example keeps its original `tool-cli` prefix.
  EXPECT_EQ(to_capability_row(kMove, false, {}).examples.front(), "tool-cli move a b");

  const CapabilityRow bare = to_capability_row(kBare, true, short_prefix);
  EXPECT_EQ(bare.risk_level, RiskLevel::Low);
  EXPECT_FALSE(bare.endpoint_rule);
  EXPECT_FALSE(bare.method);
  EXPECT_FALSE(bare.body_contract);
  ASSERT_TRUE(bare.parameters);
  // Parameters that were asked for but do not exist give a present, empty list, which is distinct
  // from the absent one above.
  EXPECT_TRUE(bare.parameters->empty());
  EXPECT_TRUE(bare.apis.empty());
  EXPECT_TRUE(bare.examples.empty());
  // Keeping this const matters: operator[] on a mutable json would insert a missing key as null,
  // and the three checks below would then pass without the key ever being printed.
  const json printed = to_json(bare);
  EXPECT_EQ(printed["endpoint_rule"], nullptr);
  EXPECT_EQ(printed["method"], nullptr);
  EXPECT_EQ(printed["body_contract"], nullptr);
}

TEST(CatalogRows, EachShapeAddsToTheOneBefore) {
  EXPECT_EQ(catalog_summary_row(kMove), json::parse(R"({"command": "tool move", "group": "high",
      "layer": "high_level", "description": "Move a thing", "risk_level": "critical"})"));

  // The expected value grows step by step from the summary row, so each comparison covers both the
  // added members and the ones carried over. Equality is exact, so an unexpected extra member
  // fails too.
  json compact = catalog_summary_row(kMove);
  compact["destructive"] = true;
  compact["supports_force"] = true;
  compact["supports_dry_run"] = true;
  compact["api_actions"] = json::array({"GetThing", "PutThing"});
  EXPECT_EQ(catalog_compact_row(kMove, {}), compact);
  // The option's value is the member's key, and the entry's name is what gets stored under it:
  // "domain" maps to "move".
  compact["domain"] = "move";
  EXPECT_EQ(catalog_compact_row(kMove, {.name_member = "domain"}), compact);

  json full = compact;
  // Unlike the capability row, the parameters here have no location member.
  full["parameters"] = json::parse(R"([
    {"name": "source", "description": "Where from", "required": true},
    {"name": "tag", "description": "A label", "required": false},
    {"name": "force", "description": "Allow it", "required": false}])");
  full["examples"] = json::array({"t move a b", "t move a b --force"});
  EXPECT_EQ(catalog_full_row(kMove, {.name_member = "domain", .rewrite_example = short_prefix}), full);
  // Only the examples change when no rewriter is given; the rest of the expected row is reused as
  // it stands.
  full["examples"] = json::array({"tool-cli move a b", "tool-cli move a b --force"});
  EXPECT_EQ(catalog_full_row(kMove, {.name_member = "domain"}), full);
}

TEST(CatalogRows, AnEntryWithoutListsPrintsEmptyArrays) {
  const json full = catalog_full_row(kBare, {.rewrite_example = short_prefix});
  EXPECT_EQ(full["api_actions"], json::array());
  EXPECT_EQ(full["parameters"], json::array());
  EXPECT_EQ(full["examples"], json::array());
  // No member name was passed in the options, so the entry's name must not appear under "domain".
  EXPECT_FALSE(full.contains("domain"));
  // An empty parameter list must give an array, not null, which is what a default-constructed json
  // would be.
  EXPECT_EQ(catalog_parameter_rows({}), json::array());
}

}  // namespace
}  // namespace zib::agent
