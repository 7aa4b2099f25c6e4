// Every action of every bucket-configuration group, run in-process through
// the group entry against the loopback fake object service (which checks
// the signature, the bucket, the Content-MD5 and the JSON body): one table
// of options and the request each must send.

#include <gtest/gtest.h>

#include <set>

#include "platform/crypto/md5.hpp"
#include "platform/encoding/base64.hpp"
#include "testkit/fake_object_service/bucket_config_routes.hpp"
#include "zib/src/handler/bucket/bucket_entry.hpp"
#include "zib/src/handler/bucket/config_tables.hpp"
#include "zib/tests/handler/bucket/bucket_test_support.hpp"

namespace zib::jovzib::bucket_test {
namespace {

using Map = std::map<std::string, std::string>;

constexpr const char* kLoose = R"({ "b": 1, "a": 2 })";
constexpr const char* kTight = R"({"a":2,"b":1})";

std::string md5_of(std::string_view body) { return platform::base64_encode(platform::md5_bytes(body)); }

struct Row {
  std::string group;
  std::string action;
  Map options;  // besides the bucket
  std::string method;
  Map query;
  std::string body;            // "" : no body
  Map headers;                 // must be present with these values
  std::vector<std::string> absent;  // must not be present
};

// A set whose body is the re-written --config and whose Content-MD5 is the
// digest of that body.
Row set_row(std::string group, std::string key, bool md5 = true) {
  Row row{group, "set", {{"config", kLoose}}, "PUT", {{key, ""}}, kTight, {{"content-type", "application/json"}}, {}};
  if (md5) {
    row.headers["Content-MD5"] = md5_of(kTight);
  } else {
    row.absent.push_back("Content-MD5");
  }
  return row;
}
Row get_row(std::string group, std::string key) {
  return {group, "get", {}, "GET", {{key, ""}}, "", {}, {"content-type", "Content-MD5"}};
}
Row delete_row(std::string group, std::string key) {
  return {group, "delete", {{"force", "1"}}, "DELETE", {{key, ""}}, "", {}, {"content-type", "Content-MD5"}};
}

// A high-risk set runs in a script only with --force.
Row forced(Row row) {
  row.options["force"] = "1";
  return row;
}

std::vector<Row> rows() {
  const std::string trash_body =
      R"({"Trash":{"CleanInterval":7,"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/"}})";
  const std::string cdn_body =
      R"({"Role":"r","Rules":[{"CustomDomain":"d.com","Events":["e1"],"Filter":{"ZIBKey":{"FilterRules":[]}},"RuleId":"default"}]})";
  std::vector<Row> r = {
      set_row("quota", "quota", false), get_row("quota", "quota"),
      set_row("policy", "policy", false), get_row("policy", "policy"), delete_row("policy", "policy"),
      set_row("lifecycle", "lifecycle", false), get_row("lifecycle", "lifecycle"),
      delete_row("lifecycle", "lifecycle"),
      {"storageclass", "set", {{"storage_class", "IA"}}, "PUT", {{"storageClass", ""}}, "",
       {{"x-zib-storage-class", "IA"}}, {"content-type", "Content-MD5"}},
      set_row("cors", "cors", false),
      {"cors", "set", {{"config", kLoose}, {"content_md5", md5_of(kTight)}}, "PUT", {{"cors", ""}}, kTight,
       {{"Content-MD5", md5_of(kTight)}}, {}},
      get_row("cors", "cors"), delete_row("cors", "cors"),
      set_row("versioning", "versioning", false), get_row("versioning", "versioning"),
      set_row("replication", "replication", false),
      {"replication", "get", {{"rule_id", "r1"}}, "GET", {{"replication", ""}, {"rule-id", "r1"}}, "", {}, {}},
      delete_row("replication", "replication"),
      set_row("encryption", "encryption"), get_row("encryption", "encryption"),
      delete_row("encryption", "encryption"),
      set_row("custom-domain", "customdomain"),
      {"custom-domain", "list", {}, "GET", {{"customdomain", ""}}, "", {}, {"content-type"}},
      {"custom-domain", "set-token", {{"config", kLoose}}, "PUT", {{"customdomain", ""}, {"token", ""}}, kTight,
       {{"Content-MD5", md5_of(kTight)}}, {}},
      {"custom-domain", "get-token", {{"domain", "d.com"}}, "GET", {{"customdomain", "d.com"}, {"token", ""}}, "", {},
       {}},
      {"custom-domain", "delete", {{"domain", "d.com"}, {"force", "1"}}, "DELETE", {{"customdomain", "d.com"}}, "",
       {}, {}},
      set_row("notification", "notification_v2"), get_row("notification", "notification_v2"),
      set_row("website", "website"), get_row("website", "website"), delete_row("website", "website"),
      set_row("mirror", "mirror"), get_row("mirror", "mirror"), delete_row("mirror", "mirror"),
      {"inventory", "set", {{"config", kLoose}, {"id", "inv1"}}, "PUT", {{"inventory", ""}, {"id", "inv1"}}, kTight,
       {{"Content-MD5", md5_of(kTight)}}, {}},
      {"inventory", "get", {{"id", "inv1"}}, "GET", {{"inventory", ""}, {"id", "inv1"}}, "", {}, {}},
      {"inventory", "list", {}, "GET", {{"inventory", ""}}, "", {}, {}},
      {"inventory", "list", {{"continuation_token", "t1"}}, "GET", {{"inventory", ""}, {"continuation-token", "t1"}},
       "", {}, {}},
      {"inventory", "delete", {{"id", "inv1"}, {"force", "1"}}, "DELETE", {{"inventory", ""}, {"id", "inv1"}}, "", {},
       {}},
      set_row("tagging", "tagging"), get_row("tagging", "tagging"), delete_row("tagging", "tagging"),
      {"acl", "set", {{"acl", "private"}, {"force", "1"}}, "PUT", {{"acl", ""}}, "", {{"x-zib-acl", "private"}},
       {"content-type", "Content-MD5"}},
      {"acl", "set", {{"grant_read", "id=1"}, {"grant_write", "id=2"}, {"force", "1"}}, "PUT", {{"acl", ""}}, "",
       {{"x-zib-grant-read", "id=1"}, {"x-zib-grant-write", "id=2"}}, {"x-zib-acl", "content-type"}},
      forced(set_row("acl", "acl", false)), get_row("acl", "acl"),
      set_row("rename", "rename", false), get_row("rename", "rename"), delete_row("rename", "rename"),
      set_row("real-time-log", "realtimeLog"), get_row("real-time-log", "realtimeLog"),
      delete_row("real-time-log", "realtimeLog"),
      set_row("access-monitor", "accessmonitor"), get_row("access-monitor", "accessmonitor"),
      set_row("worm", "object-lock"), get_row("worm", "object-lock"),
      {"trash", "set", {{"config", R"({"status":"enabled"})"}}, "PUT", {{"trash", ""}}, trash_body,
       {{"Content-MD5", md5_of(trash_body)}, {"content-type", "application/json"}}, {}},
      get_row("trash", "trash"),
      set_row("payment", "requestPayment", false), get_row("payment", "requestPayment"),
      set_row("logging", "logging"), get_row("logging", "logging"),
      set_row("intelligent-tiering", "intelligenttiering"), get_row("intelligent-tiering", "intelligenttiering"),
      set_row("transfer-acceleration", "transferAcceleration"),
      get_row("transfer-acceleration", "transferAcceleration"),
      {"cdn-notification", "set", {{"config", R"({"Role":"r","Events":["e1"],"Endpoint":"d.com","Extra":1})"}}, "PUT",
       {{"cdn_notification", ""}}, cdn_body, {{"Content-MD5", md5_of(cdn_body)}}, {}},
      get_row("cdn-notification", "cdn_notification"), delete_row("cdn-notification", "cdn_notification"),
      set_row("https-config", "httpsConfig", false), get_row("https-config", "httpsConfig"),
      set_row("pay-by-traffic", "payByTraffic"), get_row("pay-by-traffic", "payByTraffic"),
      set_row("max-age", "max-age"), get_row("max-age", "max-age"), delete_row("max-age", "max-age"),
      {"redundancy-transition", "create", {{"config", R"({"TargetRedundancy":"ZRS","Prefix":"p/"})"}}, "POST",
       {{"redundancyTransition", ""}, {"x-zib-target-redundancy-type", "ZRS"}}, R"({"Prefix":"p/"})",
       {{"Content-MD5", md5_of(R"({"Prefix":"p/"})")}}, {}},
      {"redundancy-transition", "get", {{"task_id", "task-1"}}, "GET",
       {{"redundancyTransition", ""}, {"x-zib-redundancy-transition-taskid", "task-1"}}, "", {}, {}},
      {"redundancy-transition", "list", {}, "GET", {{"redundancyTransition", ""}}, "", {}, {}},
      {"redundancy-transition", "get-remaining-time", {{"task_id", "task-1"}}, "GET",
       {{"estimatedRemainingTime", ""}, {"x-zib-redundancy-transition-taskid", "task-1"}}, "", {}, {}},
      {"redundancy-transition", "delete", {{"task_id", "task-1"}, {"force", "1"}}, "DELETE",
       {{"redundancyTransition", ""}, {"x-zib-redundancy-transition-taskid", "task-1"}}, "", {}, {}},
  };
  return r;
}

TEST(BucketConfigRequests, EveryActionSendsItsRequestToTheFakeService) {
  FakeServiceEnv env;
  env.fake.create_bucket("photos");
  auto routes = testkit::install_bucket_config_routes(env.fake);
  env.args.confirm = "zib://photos";  // deletes and the object lock need it in a script
  std::set<std::pair<std::string, std::string>> covered;
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.group + " " + row.action);
    Map options = row.options;
    options["bucket_flag"] = "photos";
    env.fake.clear_log();
    auto [result, printed] = captured(
        [&] { return handler::handle_bucket_config_command(env.args, command_of(row.group, row.action, options)); });
    ASSERT_TRUE(result) << error_text(result.error());
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(printed.value("command", ""), "jov-zib " + row.group + " " + row.action);
    const auto seen = env.fake.requests();
    ASSERT_EQ(seen.size(), 1u);
    const testkit::ObjectRequest& request = seen.front();
    EXPECT_TRUE(request.signature) << request.signature_error;
    EXPECT_EQ(request.received.method, row.method);
    EXPECT_EQ(request.bucket, "photos");
    EXPECT_EQ(request.key, "");
    EXPECT_EQ(query_of(request), row.query);
    EXPECT_EQ(request.received.body, row.body);
    for (const auto& [name, value] : row.headers) EXPECT_EQ(header_of(request, name), value) << name;
    for (const std::string& name : row.absent) EXPECT_FALSE(header_of(request, name)) << name;
    covered.insert({row.group, row.action});
  }
  for (const auto& group : bucket_config::config_groups()) {
    for (const auto& action : group.actions) {
      EXPECT_TRUE(covered.contains({std::string(group.name), std::string(action.name)}))
          << group.name << " " << action.name;
    }
  }
  EXPECT_EQ(routes->stored("photos", "trash"), R"({"Trash":{"CleanInterval":7,"ForbiddenOverWrite":"Disabled","Status":"Enabled","TrashPath":".Trash/"}})");
}

TEST(BucketConfigRequests, TheTablesCoverEveryParsedGroupAndAction) {
  std::size_t groups = 0;
  for (const cli::GroupRow& row : cli::low_level_groups()) {
    if (row.family != cli::LowLevelFamily::BucketConfig) continue;
    ++groups;
    const auto* group = bucket_config::find_config_group(row.name);
    ASSERT_NE(group, nullptr) << row.name;
    ASSERT_EQ(group->actions.size(), row.actions.size()) << row.name;
    for (const cli::ActionRow& action : row.actions) {
      EXPECT_NE(bucket_config::find_config_action(*group, action.name), nullptr) << row.name << " " << action.name;
    }
  }
  EXPECT_EQ(groups, 29u);
  EXPECT_EQ(bucket_config::config_groups().size(), 29u);
}

TEST(BucketConfigRequests, AGivenContentMd5IsSentUnchangedAndTheServiceJudgesIt) {
  FakeServiceEnv env;
  env.fake.create_bucket("photos");
  auto routes = testkit::install_bucket_config_routes(env.fake);
  auto [result, printed] = captured([&] {
    return handler::handle_bucket_config_command(
        env.args, command_of("tagging", "set", {{"bucket_flag", "photos"}, {"config", kLoose}, {"content_md5", "bogus"}}));
  });
  ASSERT_FALSE(result);
  ASSERT_EQ(env.fake.request_count(), 1u) << error_text(result.error());
  EXPECT_EQ(header_of(env.fake.requests().back(), "Content-MD5"), "bogus");
  EXPECT_FALSE(routes->stored("photos", "tagging"));
}

TEST(BucketConfigRequests, AMissingBucketIsTheServicesError) {
  FakeServiceEnv env;
  auto routes = testkit::install_bucket_config_routes(env.fake);
  auto [result, printed] = captured([&] {
    return handler::handle_bucket_config_command(env.args, command_of("cors", "get", {{"bucket_pos", "nope"}}));
  });
  ASSERT_FALSE(result);
  EXPECT_NE(agent::fmt_cli_error(result.error()).find("NoSuchBucket"), std::string::npos)
      << agent::fmt_cli_error(result.error());
}

}  // namespace
}  // namespace zib::jovzib::bucket_test
