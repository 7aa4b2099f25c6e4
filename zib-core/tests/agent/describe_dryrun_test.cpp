/*
 * Pins the JSON shape of command descriptions, dry-run impacts and dry-run results. The tests fill
 * plain structs, pass them through to_json and compare whole objects or sorted key lists, so an
 * extra member fails as surely as a missing one. The common question is when a member appears:
 * required ones are written even at their defaults, while optional ones depend on being set, not
 * on holding something. Descriptions can also go through fill_wraps_apis before they are
 * serialized.
 */
#include "agent/describe.hpp"
#include "agent/dryrun.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json_keys.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

using test_support::keys_of;

// supports_pipe is not set here but is still expected as false, so the plain flags do not depend
// on being assigned. Comparing the whole object also proves that none of the optional members
// leaks out as null or as an empty list.
TEST(CommandDescriptionJson, MinimalDescriptionHasOnlyTheAlwaysWrittenMembers) {
  CommandDescription description;
  description.command = "jov-zib bucket create";
  description.layer = CommandLayer::LowLevel;
  description.description = "Create a bucket";
  description.risk_level = RiskLevel::Medium;
  description.supports_dry_run = true;
  EXPECT_EQ(to_json(description),
            (json{{"command", "jov-zib bucket create"}, {"layer", "low_level"},
                  {"description", "Create a bucket"}, {"risk_level", "medium"},
                  {"supports_dry_run", true}, {"supports_pipe", false}}));
}

// An optional that holds an empty vector is present: parameters set to an empty list must give [],
// not a missing key. The description text is left unset and its key still appears, because it is a
// required member. The expected keys are alphabetical, the order in which nlohmann::json stores
// them.
TEST(CommandDescriptionJson, PresentOptionalMembersAreWrittenEvenWhenEmpty) {
  CommandDescription description;
  description.command = "jov-zib cp";
  description.layer = CommandLayer::HighLevel;
  description.risk_level = RiskLevel::Critical;
  description.api = "PutObject";
  description.parameters = std::vector<CommandParameter>{};
  description.scenario_routing = std::map<std::string, std::string>{{"Upload", "jov-zib cp a zib://b/a"}};
  // The second member is nullopt, so the nested object must shrink to high_level alone; presence
  // is decided inside nested structs too.
  description.related_commands = RelatedCommands{"jov-zib cp (recursive)", std::nullopt};
  description.output_filter_examples = std::vector<std::string>{"--query data"};
  description.shell_quoting_tips = std::vector<std::string>{};
  const json value = to_json(description);
  EXPECT_EQ(keys_of(value),
            (std::vector<std::string>{"api", "command", "description", "layer",
                                      "output_filter_examples", "parameters", "related_commands",
                                      "risk_level", "scenario_routing", "shell_quoting_tips",
                                      "supports_dry_run", "supports_pipe"}));
  EXPECT_EQ(value.at("parameters"), json::array());
  EXPECT_EQ(value.at("related_commands"), (json{{"high_level", "jov-zib cp (recursive)"}}));
  EXPECT_EQ(value.at("risk_level"), "critical");
  EXPECT_EQ(value.at("layer"), "high_level");
}

// parameter() yields no schema, and the key must then be missing rather than null. The second half
// assigns a schema afterwards and expects it to be written through unchanged.
TEST(CommandParameterJson, SchemaIsLeftOutUnlessGiven) {
  const CommandParameter plain =
      parameter("x-zib-acl", ParameterLocation::Header, false, "Canned ACL");
  EXPECT_EQ(to_json(plain), (json{{"description", "Canned ACL"}, {"location", "header"},
                                  {"name", "x-zib-acl"}, {"required", false}}));
  CommandParameter with_schema = parameter("bucket", ParameterLocation::Path, true, "Bucket");
  with_schema.schema = json{{"type", "string"}};
  EXPECT_EQ(to_json(with_schema).at("schema"), (json{{"type", "string"}}));
}

// These names end up in the JSON, so changing one changes the output. A risk level has two
// spellings, such as "medium" for serialized output and "Medium" as a title.
TEST(EnumerationNames, SerializedAndTitleForms) {
  EXPECT_EQ(command_layer_name(CommandLayer::Meta), "meta");
  const std::pair<RiskLevel, std::pair<const char*, const char*>> risks[] = {
      {RiskLevel::Low, {"low", "Low"}},
      {RiskLevel::Medium, {"medium", "Medium"}},
      {RiskLevel::High, {"high", "High"}},
      {RiskLevel::Critical, {"critical", "Critical"}},
  };
  for (const auto& [level, names] : risks) {
    EXPECT_EQ(risk_level_name(level), names.first);
    EXPECT_EQ(risk_level_title(level), names.second);
  }
  const std::pair<ParameterLocation, const char*> locations[] = {
      {ParameterLocation::Path, "path"},     {ParameterLocation::Query, "query"},
      {ParameterLocation::Header, "header"}, {ParameterLocation::Body, "body"},
      {ParameterLocation::Flag, "flag"},
  };
  for (const auto& [location, name] : locations) EXPECT_EQ(parameter_location_name(location), name);
}

TEST(FillWrapsApis, CopiesLowLevelApisOnlyWhenWrapsApisIsAbsent) {
  CommandDescription copied;
  copied.low_level_apis = std::vector<std::string>{"HeadObject", "GetObject"};
  const json copied_json = to_json(fill_wraps_apis(copied));
  EXPECT_EQ(copied_json.at("wraps_apis"), copied_json.at("low_level_apis"));

  // With no list to copy from, both keys stay out; the fill must not create an empty wraps_apis.
  const json neither = to_json(fill_wraps_apis(CommandDescription{}));
  EXPECT_FALSE(neither.contains("wraps_apis"));
  EXPECT_FALSE(neither.contains("low_level_apis"));

  // An empty wraps_apis that was set counts as present, so ["A"] is not copied over it and [] is
  // written.
  CommandDescription both;
  both.low_level_apis = std::vector<std::string>{"A"};
  both.wraps_apis = std::vector<std::string>{};
  const json both_json = to_json(fill_wraps_apis(both));
  EXPECT_EQ(both_json.at("wraps_apis"), json::array());
  EXPECT_EQ(both_json.at("low_level_apis"), json::array({"A"}));
}

TEST(ImpactJson, OptionalMembersAreLeftOutButZeroAndFalseAreWritten) {
  Impact impact;
  // Impact keeps the risk level as text, not as the enum, so the serialized name is converted
  // here.
  impact.risk_level = std::string(risk_level_name(RiskLevel::High));
  impact.estimated_duration = "< 1s";
  EXPECT_EQ(keys_of(to_json(impact)),
            (std::vector<std::string>{"affected_bytes", "affected_objects", "estimated_duration",
                                      "risk_level"}));
  EXPECT_EQ(to_json(impact).at("affected_objects"), 0);
  // Both members were missing from the key list above. Once set to false and 0 they must show up,
  // which a test of their value instead of their presence would break.
  impact.preview_truncated = false;
  impact.scanned_count = 0;
  EXPECT_EQ(to_json(impact).at("preview_truncated"), false);
  EXPECT_EQ(to_json(impact).at("scanned_count"), 0);
}

// The bare result shows the defaults: plan is written as [], while warnings, confirm_command and
// the impact's estimated duration are left out. The dry_run flag comes out true without being set
// by the test.
TEST(DryRunResultJson, WarningsOnlyWhenPresentPlanAlways) {
  DryRunResult result;
  result.action = "bucket delete";
  result.impact.risk_level = "critical";
  const json bare = to_json(result);
  EXPECT_EQ(bare, (json{{"action", "bucket delete"},
                        {"dry_run", true},
                        {"impact", {{"affected_bytes", 0}, {"affected_objects", 0},
                                    {"risk_level", "critical"}}},
                        {"plan", json::array()}}));

  result.plan = {"DELETE bucket 'b1'"};
  result.warnings = {"irreversible"};
  result.confirm_command = "jov-zib bucket delete zib://b1 --force";
  const json full = to_json(result);
  EXPECT_EQ(full.at("plan"), json::array({"DELETE bucket 'b1'"}));
  EXPECT_EQ(full.at("warnings"), json::array({"irreversible"}));
  EXPECT_EQ(full.at("confirm_command"), "jov-zib bucket delete zib://b1 --force");
}

}  // namespace
}  // namespace zib::agent
