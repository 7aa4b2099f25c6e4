// The bucket-configuration executor: describe, the missing action, the
// order of the builders' checks, dry-run plans, the destructive and
// the absence of a gate on the object lock, and the shared helpers.

#include "zib/src/handler/bucket/config_group.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "testkit/fake_object_service/bucket_config_routes.hpp"
#include "zib/src/handler/bucket/bucket_entry.hpp"
#include "zib/src/handler/bucket/config_tables.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/describe_metadata.hpp"
#include "zib/tests/handler/bucket/bucket_test_support.hpp"

namespace zib::jovzib::bucket_test {
namespace {

using bucket_config::build_config_operation;
using bucket_config::find_config_action;
using bucket_config::find_config_group;
using nlohmann::json;

bucket_config::Result<bucket_config::BucketConfigOperation> build(const std::string& group,
                                                                  const std::string& action,
                                                                  const std::map<std::string, std::string>& values) {
  const auto* g = find_config_group(group);
  return build_config_operation(*g, *find_config_action(*g, action), *command_of(group, action, values).args);
}

std::string build_error(const std::string& group, const std::string& action,
                        const std::map<std::string, std::string>& values) {
  auto op = build(group, action, values);
  return op ? "built" : error_text(op.error());
}

TEST(ConfigBuild, ChecksComeInEachGroupsOrder) {
  struct Case {
    std::string group, action;
    std::map<std::string, std::string> values;
    std::string message;
  };
  const std::string no_bucket = "bucket name is required (provide zib://bucket or --bucket NAME)";
  const std::vector<Case> cases = {
      {"acl", "set", {}, "jov-zib acl set requires either ACL headers or ACL body fields"},
      {"acl", "set", {{"bucket_flag", "bk1"}, {"acl", "private"}, {"config", "{}"}},
       "jov-zib acl set cannot mix ACL header mode with ACL body mode"},
      {"acl", "set", {{"bucket_flag", "bk1"}, {"acl", "private"}, {"grant_read", "x"}},
       "jov-zib acl set cannot combine --acl with explicit x-zib-grant-* headers"},
      {"acl", "set", {{"bucket_flag", "bk1"}, {"grant_read_non_list", "x"}},
       "jov-zib acl set requires --grant-read-acp when --grant-read-non-list is used"},
      {"quota", "set", {}, no_bucket},  // bucket before --config
      {"policy", "set", {{"bucket_flag", "bk1"}}, "jov-zib policy set requires --config JSON body"},
      {"lifecycle", "set", {}, no_bucket},
      {"https-config", "set", {}, no_bucket},
      {"cors", "set", {}, "jov-zib cors set requires --config JSON body"},  // body before bucket
      {"encryption", "set", {}, "jov-zib encryption set requires --config JSON body"},
      {"notification", "set", {}, "jov-zib notification set requires --config JSON body"},
      {"inventory", "set", {{"id", "i"}}, "jov-zib inventory set requires --config JSON body"},
      // A body that may come whole or from field-level options asks for either.
      {"trash", "set", {}, "jov-zib trash set requires either a full JSON payload or field-level schema flags"},
      {"cdn-notification", "set", {},
       "jov-zib cdn-notification set requires either a full JSON payload or field-level schema flags"},
      {"intelligent-tiering", "set", {},
       "jov-zib intelligent-tiering set requires either a full JSON payload or field-level schema flags"},
      {"redundancy-transition", "create", {},
       "jov-zib redundancy-transition create requires either a full JSON payload or field-level schema flags"},
      {"transfer-acceleration", "set", {}, "jov-zib transfer-acceleration set requires --config JSON body"},
      {"real-time-log", "set", {}, "jov-zib real-time-log set requires --config JSON body"},
      {"trash", "set", {{"config", "[]"}}, "jov-zib trash set requires a JSON object payload, got []"},
      {"cors", "get", {{"bucket_pos", "bk1"}, {"bucket_flag", "bk2"}}, "conflicting bucket: positional 'bk1' vs --bucket 'bk2'"},
      {"policy", "set", {{"bucket_flag", "bk1"}, {"config", "file://missing.json"}},
       "IO error: open missing.json: No such file or directory"},
  };
  for (const Case& c : cases) {
    const std::string got = build_error(c.group, c.action, c.values);
    EXPECT_TRUE(got.starts_with(c.message)) << c.group << " " << c.action << ": " << got;
  }
}

// An action's API name and method are its registry entry's, so that its
// operation (describe with a bucket, dry-run, the request) and its
// capability row (describe without one, capabilities) name the same; what
// deletes a configuration takes --force.
TEST(ConfigBuild, EachOperationNamesTheApiAndMethodOfItsCapabilityRow) {
  std::size_t built = 0;
  for (const bucket_config::ConfigGroup& group : bucket_config::config_groups()) {
    for (const bucket_config::ConfigActionRow& action : group.actions) {
      const std::string label = bucket_config::action_label(group, action);
      const auto row = registry::capability_row_for_command(label, false, "jov-zib");
      ASSERT_TRUE(row) << label;
      ASSERT_EQ(row->apis.size(), 1u) << label;
      std::map<std::string, std::string> values = {{"bucket_flag", "bk1"}};
      if (action.body != bucket_config::BodyRule::None) values["config"] = "{}";
      auto op = build(std::string(group.name), std::string(action.name), values);
      if (!op) continue;
      ++built;
      EXPECT_EQ(op->api, row->apis.front()) << label;
      EXPECT_EQ(std::string(advanced::method_name(op->method)), row->method.value_or("")) << label;
      const bool takes_force = std::any_of(op->parameters.begin(), op->parameters.end(),
                                           [](const agent::CommandParameter& p) { return p.name == "force"; });
      EXPECT_EQ(takes_force, row->method == "DELETE") << label;
      EXPECT_EQ(op->destructive, row->method == "DELETE") << label;
    }
  }
  EXPECT_GT(built, 40u);
  const auto lifecycle = registry::describe_command_metadata("jov-zib lifecycle get", "jov-zib");
  ASSERT_TRUE(lifecycle);
  EXPECT_EQ(lifecycle->api, "GetBucketLifecycle");
}

TEST(ConfigBuild, AclModesAndTheirDescriptions) {
  auto header = build("acl", "set", {{"bucket_flag", "bk1"}, {"acl", "private"}});
  ASSERT_TRUE(header);
  EXPECT_EQ(header->headers, (platform::HttpHeaders{{"x-zib-acl", "private"}}));
  EXPECT_FALSE(header->body);
  EXPECT_EQ(header->risk, agent::RiskLevel::High);
  const auto header_params = *bucket_config::describe_action(*header, "jov-zib").parameters;
  EXPECT_EQ(header_params.back().name, "config(body)");
  EXPECT_FALSE(header_params.back().required);

  auto body = build("acl", "set", {{"bucket_flag", "bk1"}, {"config", R"({"b":1, "a":[]})"}});
  ASSERT_TRUE(body);
  EXPECT_EQ(body->body, R"({"a":[],"b":1})");
  EXPECT_EQ(body->headers, (platform::HttpHeaders{{"content-type", "application/json"}}));
  const auto body_params = *bucket_config::describe_action(*body, "jov-zib").parameters;
  EXPECT_EQ(body_params.size(), 9u);
  EXPECT_TRUE(body_params.back().required);
  EXPECT_EQ(body_params.back().description, "Full ACL JSON body");
}

TEST(ConfigDescribe, ParametersQuotingTipsAndExamples) {
  auto quota = build("quota", "set", {{"bucket_flag", "bk1"}, {"config", "{}"}});
  ASSERT_TRUE(quota);
  const agent::CommandDescription d = bucket_config::describe_action(*quota, "jov-zib");
  ASSERT_EQ(d.parameters->size(), 2u);
  EXPECT_EQ((*d.parameters)[1].description, "Full quota payload via --config");
  EXPECT_FALSE((*d.parameters)[1].required);
  EXPECT_EQ(d.scenario_routing->at("Describe Example"), "jov-zib quota set --describe");
  EXPECT_EQ(d.wraps_apis, std::vector<std::string>{"PutBucketQuota"});
  // Every tip names a form the commands accept.
  for (const std::string& tip : *d.shell_quoting_tips) EXPECT_EQ(tip.find("@path"), std::string::npos) << tip;

  auto max_age = build("max-age", "set", {{"bucket_flag", "bk1"}, {"config", "{}"}});
  const auto params = *bucket_config::describe_action(*max_age, "jov-zib").parameters;
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0].name, "bucket");
  EXPECT_EQ(params[1].name, "Content-MD5");
  EXPECT_EQ(params[2].name, "config(body)");
  EXPECT_TRUE(params[2].required);
  EXPECT_EQ(params[2].description, "Full request body JSON via --config");

  // No described text points at an option the commands do not have.
  for (const auto& group : bucket_config::config_groups()) {
    for (const auto& action : group.actions) {
      for (const auto& row : action.parameters) {
        EXPECT_EQ(row.description.find("--rules"), std::string_view::npos) << row.name;
        EXPECT_EQ(row.description.find("--use-service-topic"), std::string_view::npos) << row.name;
      }
    }
  }
}

TEST(ConfigDryRun, PlansWarningsAndRisk) {
  auto remove = build("policy", "delete", {{"bucket_pos", "bk1"}});
  const agent::DryRunResult plan = bucket_config::dry_run(*remove);
  EXPECT_EQ(plan.plan, std::vector<std::string>{"DELETE zib://bk1"});
  EXPECT_EQ(plan.impact.affected_objects, 1u);
  EXPECT_EQ(plan.impact.risk_level, "critical");  // the command's capability row
  EXPECT_EQ(plan.warnings, std::vector<std::string>{"This command is destructive; execution requires --force."});
  EXPECT_FALSE(plan.confirm_command);

  auto storage = build("storageclass", "set", {{"bucket_pos", "bk1"}, {"storage_class", "IA"}});
  EXPECT_TRUE(bucket_config::dry_run(*storage).warnings.empty());

  auto acl_body = build("acl", "set", {{"bucket_pos", "bk1"}, {"config", "{}"}});
  const agent::DryRunResult acl_plan = bucket_config::dry_run(*acl_body);
  EXPECT_EQ(acl_plan.impact.affected_objects, 1u);
  EXPECT_EQ(acl_plan.warnings.size(), 1u);

  auto worm = build("worm", "set", {{"bucket_pos", "bk1"}, {"config", "{}"}});
  const agent::DryRunResult worm_plan = bucket_config::dry_run(*worm);
  EXPECT_EQ(worm_plan.impact.risk_level, "medium");
  ASSERT_EQ(worm_plan.warnings.size(), 1u);
  EXPECT_EQ(worm_plan.warnings[0].find("--confirm"), std::string::npos);
}

TEST(ConfigHelpers, Md5ContentTypeAndOptionalStrings) {
  EXPECT_EQ(bucket_config::content_md5_base64(""), "1B2M2Y8AsgTpgAmY7PhCfg==");
  EXPECT_EQ(bucket_config::md5_headers("x", std::string("given")).get("Content-MD5"), "given");
  auto op = bucket_config::op_with_headers({"c", "a", "d"}, bucket_config::Method::PUT, "bk1", {},
                                           {{"Content-Type", "text/plain"}}, std::string("{}"), {}, false);
  EXPECT_EQ(op.headers.size(), 2u);  // the spelling "Content-Type" does not count
  auto kept = bucket_config::op_with_headers({"c", "a", "d"}, bucket_config::Method::PUT, "bk1", {},
                                             {{"content-type", "text/plain"}}, std::string("{}"), {}, false);
  EXPECT_EQ(kept.headers, (platform::HttpHeaders{{"content-type", "text/plain"}}));

  json object = {{"RuleId", 7}};
  EXPECT_FALSE(bucket_config::take_optional_string(object, "RuleId"));
  EXPECT_FALSE(object.contains("RuleId"));
  object = {{"RuleId", "  r1 "}};
  EXPECT_EQ(bucket_config::take_optional_string(object, "RuleId"), "  r1 ");
}

TEST(ConfigExecutor, DescribeAndTheMissingAction) {
  FakeServiceEnv env;
  env.args.describe = true;
  auto [group, printed] = captured(
      [&] { return handler::handle_bucket_config_command(env.args, command_of("cors", "")); });
  ASSERT_TRUE(group) << error_text(group.error());
  EXPECT_EQ(printed["data"]["command"], "jov-zib cors");
  EXPECT_EQ(printed["data"]["subcommands"].size(), 3u);

  env.args.dry_run = true;  // describe wins
  auto [action, described] = captured([&] {
    return handler::handle_bucket_config_command(env.args, command_of("cors", "delete", {{"bucket_pos", "bk1"}}));
  });
  ASSERT_TRUE(action);
  EXPECT_EQ(described["command"], "jov-zib cors delete");
  EXPECT_EQ(described["data"]["api"], "DeleteBucketCors");

  env.args.describe = false;
  env.args.dry_run = false;
  auto missing = handler::handle_bucket_config_command(env.args, command_of("cors", ""));
  ASSERT_FALSE(missing);
  EXPECT_EQ(error_text(missing.error()),
            "`jov-zib cors` requires a subcommand; use `jov-zib cors --help` or `jov-zib cors --describe`");
  EXPECT_EQ(env.fake.request_count(), 0u);
}

TEST(ConfigExecutor, EachGroupDescribesItsSubcommandsInOrder) {
  EXPECT_EQ(bucket_config::config_groups().size(), 29u);
  EXPECT_EQ(find_config_group("ap"), nullptr);
  FakeServiceEnv env;
  env.args.describe = true;
  const auto described = [&](const std::string& group) {
    auto [ran, printed] = captured(
        [&] { return handler::handle_bucket_config_command(env.args, command_of(group, "")); });
    EXPECT_TRUE(ran) << group;
    return printed["data"];
  };
  const json quota = described("quota");
  EXPECT_EQ(quota["command"], "jov-zib quota");
  EXPECT_EQ(quota["layer"], "low_level");
  ASSERT_EQ(quota["subcommands"].size(), 2u);
  EXPECT_EQ(quota["subcommands"][0]["name"], "get");
  EXPECT_FALSE(quota.contains("endpoint_rule"));
  EXPECT_EQ(described("storageclass")["subcommands"].size(), 1u);
  const json transition = described("redundancy-transition");
  ASSERT_EQ(transition["subcommands"].size(), 5u);
  EXPECT_EQ(transition["subcommands"][4]["name"], "get-remaining-time");
  EXPECT_EQ(env.fake.request_count(), 0u);
}

TEST(ConfigExecutor, DryRunOfADeleteNeedsNoForceAndSendsNothing) {
  FakeServiceEnv env;
  env.args.dry_run = true;
  auto [result, printed] = captured([&] {
    return handler::handle_bucket_config_command(env.args, command_of("lifecycle", "delete", {{"bucket_flag", "bk1"}}));
  });
  ASSERT_TRUE(result) << error_text(result.error());
  EXPECT_EQ(printed["data"]["plan"], json::array({"DELETE zib://bk1"}));
  EXPECT_EQ(env.fake.request_count(), 0u);
}

TEST(ConfigExecutor, GatesOfDeletesAndNoneOfTheObjectLock) {
  FakeServiceEnv env;
  env.fake.create_bucket("photos");
  auto routes = testkit::install_bucket_config_routes(env.fake);
  auto run = [&](const cli::LowLevelCommand& command) {
    return captured([&] { return handler::handle_bucket_config_command(env.args, command); }).first;
  };
  auto no_force = run(command_of("website", "delete", {{"bucket_flag", "photos"}}));
  ASSERT_FALSE(no_force);
  EXPECT_EQ(error_text(no_force.error()),
            "critical delete command 'jov-zib website delete' for 'photos' requires --force and --confirm "
            "zib://photos in non-interactive execution");
  auto no_confirm = run(command_of("website", "delete", {{"bucket_flag", "photos"}, {"force", "1"}}));
  ASSERT_FALSE(no_confirm);
  EXPECT_EQ(error_text(no_confirm.error()),
            "critical delete command 'jov-zib website delete' requires --confirm zib://photos in "
            "non-interactive execution");

  // An object lock change is a medium-risk set like the others: no --force,
  // no --confirm, as its describe record and its dry run say.
  const auto worm = command_of("worm", "set", {{"bucket_flag", "photos"}, {"config", R"({"ObjectLockEnabled":"Enabled"})"}});
  EXPECT_EQ(env.fake.request_count(), 0u);
  auto unconfirmed = run(worm);
  ASSERT_TRUE(unconfirmed) << error_text(unconfirmed.error());
  EXPECT_EQ(routes->stored("photos", "object-lock"), R"({"ObjectLockEnabled":"Enabled"})");
}

}  // namespace
}  // namespace zib::jovzib::bucket_test

namespace zib::jovzib::bucket_test {
namespace {

TEST(ConfigExecutor, DescribeOfAnActionThatCannotBeBuiltFallsBackToTheRegistry) {
  FakeServiceEnv env;
  env.args.describe = true;
  // The registry describes the parsed action in place of its operation.
  auto [result, printed] = captured([&] {
    return handler::handle_bucket_config_command(env.args, command_of("policy", "set", {{"bucket_flag", "bk1"}}));
  });
  ASSERT_TRUE(result) << error_text(result.error());
  EXPECT_EQ(printed["command"], "jov-zib policy set");
  EXPECT_EQ(env.fake.request_count(), 0u);
}

}  // namespace
}  // namespace zib::jovzib::bucket_test
