// Describe documents, dry-run plans and the risk of advanced
// operations, and the command path recovered for the describe fallback.

#include "zib/src/handler/advanced/advanced_describe.hpp"

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "zib/tests/handler/advanced/advanced_args.hpp"

namespace zib::jovzib::advanced {
namespace {

using nlohmann::json;
using test_support::generic_args;
using Map = std::map<std::string, std::string>;

// The group must be one that find_advanced_group knows, because its result is dereferenced at
// once. No fallback value is passed, so the operation comes from the given options alone.
AdvancedOperation build_described(std::string_view group, std::string_view action, const Map& values) {
  auto op = advanced_operation(*find_advanced_group(group), action, generic_args(values), std::nullopt);
  EXPECT_TRUE(op);
  return *op;
}

TEST(AdvancedDescribe, ActionDocumentNamesTheRequest) {
  const AdvancedOperation op = build_described("accelerator", "create",
                                     {{"name", "acc1"}, {"region", "r1"}, {"config", "{}"},
                                      {"header", "x-b=1"}, {"content_md5", "m"}});
  const json doc = agent::to_json(describe_action(op));
  EXPECT_EQ(doc["command"], "jov-zib accelerator create");
  EXPECT_EQ(doc["api"], "PutAccelerator");
  EXPECT_EQ(doc["description"], "PutAccelerator");
  EXPECT_EQ(doc["risk_level"], "medium");
  EXPECT_EQ(doc["supports_dry_run"], true);
  const json routing = doc["scenario_routing"];
  EXPECT_EQ(routing["endpoint_kind"], "ControlPlane");
  // The request is one JSON text, not a nested object. Headers appear by name only, so the values
  // "m" and "1" are not shown, and the body appears as a size. That size is 15 bytes although
  // --config was the two bytes "{}", so the body sent is not simply the option's text.
  EXPECT_EQ(routing["request"],
            R"({"body":"15 bytes","headers":["Content-MD5","x-b"],"method":"POST","path":"/accelerator","query":{"name":"acc1","region":"r1"}})");
  EXPECT_EQ(routing["body_contract"], "Header/Query use explicit CLI parameters; Body uses --config JSON.");
  std::vector<std::string> names;
  for (const json& p : doc["parameters"]) names.push_back(p["name"]);
  // x-b came through the free-form --header option, so it shows among the request's headers but is
  // not listed as a parameter of the action.
  EXPECT_EQ(names, (std::vector<std::string>{"name", "region", "config", "Content-MD5"}));
}

TEST(AdvancedDescribe, ParametersFollowPlaceholdersThenQueryThenBody) {
  const AdvancedOperation op = build_described("accelerator", "bind-bucket",
                                     {{"accelerator_id", "a"}, {"bucket_name", "b"}});
  // Checked with ASSERT because the lines below index up to 3, which would read past the end of a
  // shorter list.
  ASSERT_EQ(op.parameters.size(), 4u);
  // Option ids use underscores, while the described names use hyphens, as typed on the command
  // line: accelerator_id becomes accelerator-id.
  EXPECT_EQ(op.parameters[0].name, "accelerator-id");
  EXPECT_EQ(op.parameters[0].location, agent::ParameterLocation::Path);
  EXPECT_EQ(op.parameters[1].name, "bucket-name");
  EXPECT_EQ(op.parameters[2].name, "config");
  EXPECT_FALSE(op.parameters[3].required);
  const AdvancedOperation lifecycle =
      build_described("object-set", "get-lifecycle", {{"bucket", "bkt"}, {"object_set_name", "s"}});
  EXPECT_EQ(lifecycle.parameters[0].description, "Bucket name");
  EXPECT_EQ(lifecycle.parameters[2].name, "object-set-name");
}

TEST(AdvancedDescribe, GroupDocumentListsTheActionsInListOrder) {
  const AdvancedGroup& group = *find_advanced_group("accelerator");
  const json doc = describe_group(group);
  EXPECT_EQ(doc["command"], "jov-zib accelerator");
  EXPECT_EQ(doc["description"], "Accelerator control-plane APIs");
  EXPECT_EQ(doc["layer"], "low_level");
  EXPECT_EQ(doc["endpoint_rule"]["data_plane"], "Use bucket endpoint for bucket-scoped Advanced APIs.");
  // The size must be asserted first, since entry 19 is read below. The checks at positions 0 and
  // 19 pin the order, so an action added or moved in the table shows up here.
  ASSERT_EQ(doc["subcommands"].size(), 21u);
  EXPECT_EQ(doc["subcommands"][0], json({{"name", "delete"}, {"description", "Delete accelerator"}}));
  EXPECT_EQ(doc["subcommands"][19]["name"], "create-prefetch-job");
  // nlohmann::json keeps object keys sorted, so the text opens with "command" only while no other
  // top-level key sorts ahead of it. The 11 characters compared are the brace, the quoted key and
  // the colon.
  EXPECT_EQ(doc.dump().substr(0, 11), R"({"command":)");
}

TEST(AdvancedDescribe, DryRunPlans) {
  // Neither force nor an object set name is given, and the plan is still built: planning a
  // destructive action must not need --force, it only warns that running it will.
  const agent::DryRunResult destructive =
      dry_run(build_described("object-set", "delete", {{"bucket", "photos"}}));
  EXPECT_EQ(destructive.action, "jov-zib object-set delete");
  EXPECT_EQ(destructive.impact.affected_objects, 1u);
  // The command's one risk, as its entry states it.
  EXPECT_EQ(destructive.impact.risk_level, "critical");
  EXPECT_EQ(destructive.impact.estimated_duration, "< 1s");
  EXPECT_EQ(destructive.plan, (std::vector<std::string>{"DELETE /photos via data-plane endpoint",
                                                        "api=DeleteObjectSet", R"(query={"objectset":""})"}));
  EXPECT_EQ(destructive.warnings,
            (std::vector<std::string>{"This command is destructive; execution requires --force."}));

  // generic_args splits the query option at the newline into "b=" and "a=1". The plan shows them
  // sorted by name, with b kept as an empty value, next to the subscribeconfiguration parameter
  // that the action itself brings.
  const agent::DryRunResult body = dry_run(build_described("control", "get-subscribe", {{"query", "b=\na=1"}}));
  EXPECT_EQ(body.plan[0], "GET / via control-plane endpoint");
  EXPECT_EQ(body.plan[2], R"(query={"a":"1","b":"","subscribeconfiguration":""})");
  EXPECT_TRUE(body.warnings.empty());
  EXPECT_EQ(body.impact.risk_level, "low");

  // Medium risk is enough for one warning, whereas the low-risk read above gives none.
  const agent::DryRunResult medium = dry_run(build_described("mrap", "set-policy", {{"name", "m"}}));
  EXPECT_EQ(medium.impact.risk_level, "medium");
  EXPECT_EQ(medium.warnings.size(), 1u);
}

// An action is appended to the label only if its group has it. An empty or unknown one, such as
// "nosuch", is neither an error nor echoed: the result is the plain group label.
TEST(AdvancedCommandPath, TheParsedActionWhenKnownElseTheGroupLabel) {
  EXPECT_EQ(described_action_path("jov-zib ap", "get"), "jov-zib ap get");
  EXPECT_EQ(described_action_path("jov-zib accelerator", "create"), "jov-zib accelerator create");
  EXPECT_EQ(described_action_path("jov-zib quota", "get"), "jov-zib quota get");
  EXPECT_EQ(described_action_path("jov-zib ap", ""), "jov-zib ap");
  EXPECT_EQ(described_action_path("jov-zib ap", "nosuch"), "jov-zib ap");
}

}  // namespace
}  // namespace zib::jovzib::advanced
