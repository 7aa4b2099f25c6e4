// The `bucket` group: its target rule, value checks, dry-run plans with
// shell-quoted confirm commands, describe documents, and every action sent
// in-process to the loopback fake object service.

#include "zib/src/handler/bucket/bucket_group.hpp"

#include <gtest/gtest.h>

#include "zib/src/handler/bucket/bucket_entry.hpp"
#include "zib/tests/handler/bucket/bucket_test_support.hpp"

namespace zib::jovzib::bucket_test {
namespace {

using bucket_group::parse_bucket_arg;
using nlohmann::json;
using Opt = std::optional<std::string>;

// Tests the bucket group from the inside out: first the target parser and the create checks, then
// the plan and describe documents, and last whole commands sent through handle_bucket_command. The
// small helpers fold a result or its error into one string or JSON value, so success and failure
// are compared in the same way. Commands are built by command_of from option ids such as
// storage_class, while messages and confirm commands show the flag spelling. The blocks of the
// main execution test share one fake service and must stay in order: the bucket made by the first
// is read, listed, protected and finally deleted by the later ones.
std::string target(Opt uri, Opt flag) {
  auto result = parse_bucket_arg(uri, flag);
  return result ? *result : "error: " + error_text(result.error());
}

TEST(BucketTarget, PositionalWinsAndAKeyPartIsRefused) {
  EXPECT_EQ(target("zib://a", "b"), "a");
  EXPECT_EQ(target(std::nullopt, "photos"), "photos");
  EXPECT_EQ(target("zib://photos/", std::nullopt), "photos");
  EXPECT_EQ(target(std::nullopt, std::nullopt), "error: missing bucket target: provide zib://bucket or --bucket");
  const std::string refused = "error: invalid bucket target 'zib://b/some/prefix': expected zib://bucket; a bucket "
                              "command does not take an object key or prefix";
  EXPECT_EQ(target("zib://b/some/prefix", std::nullopt), refused);
  EXPECT_EQ(target(std::nullopt, "zib://b/some/prefix"), refused);
  // A scheme without a bucket names no bucket.
  for (const char* empty : {"zib://", "zib:///"}) {
    EXPECT_EQ(target(empty, std::nullopt), "error: missing bucket target: provide zib://bucket or --bucket") << empty;
  }
}

std::string create_error(const std::map<std::string, std::string>& values) {
  auto ok = bucket_group::validate_bucket_create_args(*command_of("bucket", "create", values).args);
  return ok ? "ok" : error_text(ok.error());
}

TEST(BucketChecks, CreateValuesAreExactAndCheckedInOrder) {
  EXPECT_EQ(create_error({{"storage_class", "standard"}}),
            "invalid --storage-class 'standard'; allowed values: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, "
            "COLD_ARCHIVE, ARCHIVE, DEEP_COLD_ARCHIVE");
  // Both values are wrong but only the storage class is reported, which fixes the order of the
  // checks. The first 25 characters end just after the opening quote, so the list of allowed
  // values is not repeated here.
  EXPECT_EQ(create_error({{"storage_class", "x"}, {"bucket_type", "FNS"}}).substr(0, 25), "invalid --storage-class '");
  EXPECT_EQ(create_error({{"bucket_type", "FNS"}}), "invalid --bucket-type 'FNS'; allowed values: fns, hns");
  // Matching is case-sensitive: multi-AZ is refused here and multi-az passes below.
  EXPECT_EQ(create_error({{"az_redundancy", "multi-AZ"}}),
            "invalid --az-redundancy 'multi-AZ'; allowed values: single-az, multi-az");
  EXPECT_EQ(create_error({{"az_redundancy", "multi-az"}, {"project_name", " p q "}}), "ok");
  // A name of blanks alone counts as empty, whereas the blanks around and inside ' p q ' above are
  // accepted.
  EXPECT_EQ(create_error({{"project_name", "   "}}), "--project-name must not be empty");
}

// A refused plan becomes an object with the single member error. A test that expected a plan then
// reads null from its members and fails on the comparison.
json plan_of(agent::GlobalArgs global, const std::string& action, const std::map<std::string, std::string>& values) {
  auto plan = bucket_group::bucket_dry_run(global, command_of("bucket", action, values));
  if (!plan) return json{{"error", error_text(plan.error())}};
  return agent::to_json(*plan);
}

TEST(BucketDryRun, PlansAndQuotedConfirmCommands) {
  agent::GlobalArgs global = agent::global_args_default();
  // Nothing but the bucket is given, so this shows the defaults: a placeholder for the region, and
  // STANDARD, which the confirm command spells out instead of leaving implicit.
  json create = plan_of(global, "create", {{"uri", "zib://bk1"}});
  EXPECT_EQ(create["plan"], json::array({"CREATE bucket 'bk1'", "Target region: <runtime profile region>",
                                         "Storage class: STANDARD"}));
  EXPECT_EQ(create["confirm_command"], "jov-zib bucket create zib://bk1 --storage-class STANDARD");
  EXPECT_EQ(create["impact"]["risk_level"], "low");

  // The region stays set for the remaining plans of this test. It appears in the create plan but
  // not in the confirm command.
  global.region = "r1";
  json regional = plan_of(global, "create", {{"bucket_name", "bk1"}, {"storage_class", "IA"},
                                             {"bucket_object_lock_enabled", "1"}, {"tagging", "k=v"}});
  EXPECT_EQ(regional["plan"][1], "Target region: r1");
  EXPECT_EQ(regional["confirm_command"],
            "jov-zib bucket create zib://bk1 --storage-class IA --bucket-object-lock-enabled --tagging k=v");

  // Values that a shell would split or expand come back quoted.
  json quoted = plan_of(global, "create", {{"bucket_name", "bk1"}, {"project_name", "my project"},
                                           {"tagging", "a=1&b=$(x)"}, {"acl", "it's"}});
  // Single quotes protect the space, the ampersand and the dollar sign. The quote in it's closes
  // the string, is escaped on its own and opens a new one, giving 'it'\''s'; the C++ literal
  // doubles the backslash. The options follow the command's own order, not the order of the map,
  // which would put acl first.
  EXPECT_EQ(quoted["confirm_command"],
            "jov-zib bucket create zib://bk1 --storage-class STANDARD --project-name 'my project' --acl 'it'\\''s' "
            "--tagging 'a=1&b=$(x)'");

  json list = plan_of(global, "list", {{"bucket_type", "hns"}});
  EXPECT_EQ(list["plan"], json::array({"LIST all buckets owned by current user (read-only)", "Bucket type filter: hns"}));
  EXPECT_EQ(list["confirm_command"], "jov-zib bucket list --bucket-type hns");
  EXPECT_EQ(plan_of(global, "list", {{"bucket_type", "HNS"}})["error"],
            "invalid --bucket-type 'HNS'; allowed values: fns, hns");

  json remove = plan_of(global, "delete", {{"uri", "zib://bk1"}});
  EXPECT_EQ(remove["plan"], json::array({"DELETE bucket 'bk1'"}));
  EXPECT_EQ(remove["warnings"], json::array({"Bucket must be empty before deletion"}));
  EXPECT_EQ(remove["impact"]["risk_level"], "critical");  // the curated row's risk
  EXPECT_EQ(remove["impact"]["affected_objects"], 0);
  // The plan was requested without any confirmation, yet the command it returns carries both
  // --force and --confirm with the full address, ready to run.
  EXPECT_EQ(remove["confirm_command"], "jov-zib bucket delete zib://bk1 --force --confirm zib://bk1");
  // Setting destroy adds a second line to the plan, after the DELETE line.
  EXPECT_EQ(plan_of(global, "delete", {{"uri", "zib://bk1"}, {"destroy", "1"}})["plan"][1],
            "Safety gate: confirmed via --force/--destroy");

  EXPECT_EQ(plan_of(global, "head", {{"bucket_name", "bk1"}})["plan"], json::array({"HEAD bucket 'bk1' (read-only)"}));
  // No bucket is given either, so this also shows that create checks its values before its target.
  EXPECT_EQ(plan_of(global, "create", {{"storage_class", "FOO"}})["error"].get<std::string>().substr(0, 23),
            "invalid --storage-class");
  EXPECT_EQ(plan_of(global, "stat", {})["error"], "missing bucket target: provide zib://bucket or --bucket");
}

TEST(BucketDescribe, GroupAndActions) {
  const json group = bucket_group::describe_bucket_group();
  EXPECT_EQ(group["kind"], "command_group");
  // This must stop the test on a mismatch, because the lookups below index a const array, where an
  // index out of range is undefined behaviour.
  ASSERT_EQ(group["subcommands"].size(), 7u);
  EXPECT_EQ(group["subcommands"][2]["name"], "delete");
  EXPECT_EQ(group["subcommands"][2]["risk_level"], "critical");
  // Every other action only reads or creates.
  for (const json& row : group["subcommands"]) {
    if (row["name"] != "delete") { EXPECT_EQ(row["risk_level"], "low") << row["name"]; }
  }
  const auto list = bucket_group::describe_bucket_action("list");
  EXPECT_TRUE(list.supports_pipe);
  EXPECT_EQ(list.related_commands->high_level, "jov-zib ls (list buckets or objects within a bucket)");
  const auto stat = bucket_group::describe_bucket_action("stat");
  EXPECT_EQ((*stat.parameters)[1].name, "stat");
  EXPECT_EQ(bucket_group::describe_bucket_action("create").parameters->size(), 14u);
}

TEST(BucketExecution, EveryActionAgainstTheFakeService) {
  FakeServiceEnv env;
  // Gives the handler's result together with the JSON it printed, so each block can check both.
  auto run = [&](const std::string& action, const std::map<std::string, std::string>& values) {
    return captured([&] { return handler::handle_bucket_command(env.args, command_of("bucket", action, values)); });
  };
  {
    auto [result, printed] = run("create", {{"uri", "zib://photos"}, {"storage_class", "IA"},
                                            {"bucket_object_lock_enabled", "1"}});
    ASSERT_TRUE(result) << error_text(result.error());
    EXPECT_EQ(printed["command"], "jov-zib bucket create");
    // Takes the last request, the one this create has just sent; the count of earlier ones does
    // not matter.
    const auto seen = env.fake.requests().back();
    EXPECT_TRUE(seen.signature) << seen.signature_error;
    EXPECT_EQ(header_of(seen, "x-zib-storage-class"), "IA");
    // The flag was set with the value 1, but the header carries the word true.
    EXPECT_EQ(header_of(seen, "x-zib-bucket-object-lock-enabled"), "true");
    EXPECT_TRUE(env.fake.has_bucket("photos"));
  }
  // Four ways of reading the same bucket; each envelope must name the action that was called, not
  // a shared one.
  for (const char* action : {"head", "stat", "info", "location"}) {
    auto [result, printed] = run(action, {{"bucket_name", "photos"}});
    ASSERT_TRUE(result) << action << ": " << error_text(result.error());
    EXPECT_EQ(printed["command"], std::string("jov-zib bucket ") + action);
  }
  {
    auto [result, printed] = run("list", {});
    ASSERT_TRUE(result) << error_text(result.error());
    EXPECT_EQ(printed["data"]["buckets"][0]["name"], "photos");
  }
  {
    // Neither --force nor --confirm is set yet. The bucket has to survive this refusal for the
    // blocks below.
    auto [result, printed] = run("delete", {{"uri", "zib://photos"}});
    ASSERT_FALSE(result);
    EXPECT_EQ(error_text(result.error()),
              "critical delete command 'jov-zib bucket delete' for 'zib://photos' requires --force and --confirm "
              "zib://photos in non-interactive execution");
  }
  // Set only now, since the refusal above needs it absent; both deletes below run with it.
  env.args.confirm = "zib://photos";
  {
    // A path below the bucket is refused, whatever --confirm says.
    const std::size_t before = env.fake.request_count();
    auto [result, printed] = run("delete", {{"uri", "zib://photos/some/prefix"}, {"force", "1"}});
    ASSERT_FALSE(result);
    EXPECT_EQ(env.fake.request_count(), before);
    EXPECT_TRUE(env.fake.has_bucket("photos"));
  }
  {
    auto [result, printed] = run("delete", {{"bucket_name", "photos"}, {"destroy", "1"}});
    ASSERT_TRUE(result) << error_text(result.error());
    EXPECT_EQ(printed["data"]["message"], "Bucket deleted successfully");
    EXPECT_FALSE(env.fake.has_bucket("photos"));
  }
}

TEST(BucketExecution, DescribeDryRunAndMissingActionNeedNoProfile) {
  agent::GlobalArgs args = agent::global_args_default();
  args.run.set = agent::CommandSetKind::ObjectStorage;
  // No fake service is set up and this path is meant not to exist, so a command that needed a
  // profile would find none here.
  args.config_path = "/nonexistent/zib/config.toml";
  args.output = agent::OutputFormat::Json;
  args.describe = true;
  // Both modes are on for the first call, and the describe document must win over the plan.
  args.dry_run = true;
  auto [described, doc] = captured(
      [&] { return handler::handle_bucket_command(args, command_of("bucket", "delete", {{"uri", "zib://bk1"}})); });
  ASSERT_TRUE(described);
  EXPECT_EQ(doc["data"]["api"], "DeleteBucket");
  // Leaves dry_run on, so the same unconfirmed delete now gives a plan instead of a refusal.
  args.describe = false;
  auto [planned, plan] = captured(
      [&] { return handler::handle_bucket_command(args, command_of("bucket", "delete", {{"uri", "zib://bk1"}})); });
  ASSERT_TRUE(planned);
  EXPECT_EQ(plan["command"], "jov-zib bucket delete");
  EXPECT_EQ(plan["data"]["action"], "bucket delete");
  // With an empty action command_of returns before it fills args, so the handler has to report the
  // missing action without reading them. The dry run still being on does not hide the error.
  auto missing = handler::handle_bucket_command(args, command_of("bucket", ""));
  ASSERT_FALSE(missing);
  EXPECT_EQ(error_text(missing.error()),
            "`jov-zib bucket` requires a subcommand; use `jov-zib bucket --help` or `jov-zib bucket --describe`");
}

}  // namespace
}  // namespace zib::jovzib::bucket_test
