// What the object group answers without configuration or network: the
// descriptions and parameter lists, the dry-run plans, and the
// dispatcher's gates and checks.

#include <gtest/gtest.h>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/handler/object/object_actions.hpp"
#include "zib/src/registry/entry_requests.hpp"
#include "zib/tests/handler/object/object_harness.hpp"

namespace zib::jovzib::object {
namespace {

using testing::ObjectHarness;

// Walks the command line's own table and looks each action up in the handler's table and in the
// registry by name. An action added to one of them alone therefore fails here, with its name in
// the message.
TEST(ObjectDescriptions, EveryActionHasItsApiRiskParametersAndTwoRoutes) {
  std::size_t parameters = 0;
  std::map<std::string, int> risks;
  // Each action the command line offers is described from its entry, as
  // `object <action> --describe` finds it.
  const cli::GroupRow* group = cli::find_low_level_group("object");
  // The loop dereferences this pointer, so a missing group has to end the test here.
  ASSERT_NE(group, nullptr);
  for (const cli::ActionRow& action : group->actions) {
    const ObjectActionRow* handler_row = find_object_action(action.name);
    ASSERT_NE(handler_row, nullptr) << action.name;
    const auto json = agent::to_json(describe_object_action(*handler_row));
    EXPECT_EQ(json["layer"], "low_level");
    EXPECT_EQ(json["supports_dry_run"], true);
    EXPECT_EQ(json["command"], "jov-zib object " + action.name);
    // Its API name and risk are its entry's, and the registry reads the
    // same request there.
    ASSERT_FALSE(action.request.api.empty()) << action.name;
    ASSERT_FALSE(action.request.method.empty()) << action.name;
    EXPECT_EQ(json["api"], action.request.api) << action.name;
    EXPECT_EQ(json["risk_level"], agent::risk_level_name(action.request.risk)) << action.name;
    const registry::EntryRequest* row = registry::find_entry_request("jov-zib object " + action.name);
    ASSERT_NE(row, nullptr) << action.name;
    EXPECT_EQ(row->api, action.request.api) << action.name;
    EXPECT_EQ(row->method, action.request.method) << action.name;
    // Its description is its entry's longer text, kept only where it reads
    // otherwise than the help line, else the help line.
    EXPECT_NE(action.description, action.about) << action.name;
    // An empty description in the entry means that the help line is used. The check above keeps an
    // entry from repeating its help line as its description.
    EXPECT_EQ(json["description"], action.description.empty() ? action.about : action.description) << action.name;
    EXPECT_FALSE(json["description"].get<std::string>().empty()) << action.name;
    ASSERT_FALSE(json["parameters"].empty()) << action.name;
    EXPECT_EQ(json["parameters"][0]["name"], "bucket");
    EXPECT_EQ(json["scenario_routing"].size(), 2u);
    EXPECT_FALSE(json.contains("related_commands"));
    parameters += json["parameters"].size();
    // Tallies the actions per risk word, so that a changed risk shows up below even where the
    // entry and the description agree on it.
    ++risks[json["risk_level"].get<std::string>()];
  }
  // These totals change with every added action or parameter. The risk counts have to add up to
  // the number of actions: 3 + 1 + 11 + 17 = 32.
  EXPECT_EQ(group->actions.size(), 32u);
  EXPECT_EQ(parameters, 265u);
  // Each action carries its one risk, its capability row's.
  EXPECT_EQ(risks, (std::map<std::string, int>{{"critical", 3}, {"high", 1}, {"low", 11}, {"medium", 17}}));
  EXPECT_EQ(object_action_parameters("copy").size(), 32u);
  EXPECT_EQ(object_action_parameters("stat").size(), 3u);
  const auto tagging = agent::to_json(describe_object_action(*find_object_action("delete-tagging")));
  EXPECT_EQ(tagging["supports_pipe"], true);
  EXPECT_TRUE(tagging["scenario_routing"].contains("Preview delete tagging"));
}

// With describe set, the first half prints the description, and the second half sends nothing. The
// group's own description lists 8 subcommands, while the command line table holds 32 actions, so
// the two numbers are kept apart.
TEST(ObjectDescriptions, TheGroupListsEightActions) {
  ObjectHarness h;
  h.args.describe = true;
  auto run = h.run({"object"});
  ASSERT_TRUE(run.before);
  const auto data = run.envelope()["data"];
  EXPECT_EQ(data["kind"], "command_group");
  EXPECT_EQ(data["subcommands"].size(), 8u);
  // The same harness still has describe set, so this complete upload line is described and not
  // run.
  auto action = h.run({"object", "upload", "zib://bkt/k", "--body", "x"});
  EXPECT_EQ(action.envelope()["data"]["api"], "PutObject");
  EXPECT_EQ(h.requests().size(), 0u);
}

// The rows below fill these fields by position, so their order matters. `affected` is the count
// the impact reports, and `warning` tells whether the plan holds a `warnings` entry at all.
struct PlanRow {
  std::vector<std::string> words;
  std::string plan;
  std::string risk;
  int affected;
  bool warning;
};

TEST(ObjectPlans, EachActionPlansOneRequestWithoutSendingIt) {
  const std::vector<PlanRow> rows = {
      {{"object", "delete", "zib://bkt/k"}, "DELETE zib://bkt/k", "critical", 1, false},
      {{"object", "delete-tagging", "zib://bkt/k"}, "DELETE zib://bkt/k", "critical", 1, false},
      {{"object", "batch-delete", "--bucket", "bkt", "--keys", "a,b"}, "POST zib://bkt", "critical", 1, true},
      {{"object", "upload", "zib://bkt/k", "--body", "/no/such/file"}, "PUT zib://bkt/k", "medium", 0, true},
      {{"object", "rename", "zib://a/x", "zib://other/y"}, "PUT zib://a/x", "medium", 0, true},
      {{"object", "copy", "zib://a/x", "not-an-address"}, "PUT not-an-address", "medium", 0, false},
      {{"object", "create-symlink", "--bucket", "bkt", "--key", "l", "--target-key", "t"}, "PUT zib://bkt/l",
       "medium", 0, false},
      {{"object", "fetch", "zib://bkt", "--key", "", "--source-url", "u"}, "POST zib://bkt/", "medium", 0, true},
      {{"object", "list", "--bucket", "bkt", "--prefix", "//logs"}, "GET zib://bkt/logs", "low", 0, false},
      {{"object", "list", "zib://bkt"}, "GET zib://bkt", "low", 0, false},
      {{"object", "set-retention", "zib://bkt/k", "--mode", "x", "--retain-until-date", "d"}, "PUT zib://bkt/k",
       "high", 1, true},
  };
  for (const PlanRow& row : rows) {
    ObjectHarness h;
    h.args.dry_run = true;
    auto run = h.run(row.words);
    ASSERT_TRUE(run.before) << row.words[1] << ": " << agent::fmt_cli_error(run.before.error());
    // An exit code in `before` means that the line is already answered, and the harness then skips
    // the action.
    EXPECT_EQ(*run.before, std::optional<int>(0));
    const auto data = run.envelope()["data"];
    EXPECT_EQ(data["plan"], nlohmann::json::array({row.plan})) << row.words[1];
    EXPECT_EQ(data["impact"]["risk_level"], row.risk) << row.words[1];
    EXPECT_EQ(data["impact"]["affected_objects"], row.affected) << row.words[1];
    EXPECT_EQ(data["impact"]["estimated_duration"], "< 1s");
    EXPECT_EQ(data.contains("warnings"), row.warning) << row.words[1];
    EXPECT_EQ(h.requests().size(), 0u);
  }
}

TEST(ObjectPlans, TargetErrorsEndTheDryRun) {
  ObjectHarness h;
  h.args.dry_run = true;
  auto run = h.run({"object", "head", "zib://bkt"});
  ASSERT_FALSE(run.before);
  EXPECT_EQ(run.before.error().variant(), agent::CliErrorVariant::ValidationError);
  // An address already carries its prefix, so a separate prefix next to it is refused and not
  // merged.
  auto mixed = object_list_target("zib://bkt", std::nullopt, "p");
  ASSERT_FALSE(mixed);
  EXPECT_NE(agent::fmt_cli_error(mixed.error()).find("cannot be mixed"), std::string::npos);
}

// The refusals come from the half that runs before the client is used, so `before` holds the error
// and the action is not called.
TEST(ObjectDispatcher, RefusesBeforeAnyRequest) {
  struct Refusal {
    std::vector<std::string> words;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      {{"object"}, "`jov-zib object` requires a subcommand"},
      {{"object", "delete", "zib://bkt/k"}, "requires --force and --confirm zib://bkt/k"},
      {{"object", "delete", "zib://bkt/k", "--force"}, "requires --confirm zib://bkt/k"},
      {{"object", "delete", "zib://bkt/k", "--force", "--confirm", "zib://bkt/x"}, "does not match"},
      {{"object", "delete", "zib://bkt"}, "zib://bkt"},
      {{"object", "batch-delete", "--keys", "a"}, "bucket name is required"},
      {{"object", "rename", "zib://aaa/x", "zib://bbb/y"},
       "rename destination bucket must match source bucket: source=aaa, destination=bbb"},
      {{"object", "rename", "aaa/x", "zib://aaa/y"}, "invalid object uri"},
  };
  for (const Refusal& refusal : refusals) {
    // A new harness per row, because the harness keeps a `--confirm` value in its arguments from
    // one run to the next.
    ObjectHarness h;
    auto run = h.run(refusal.words);
    ASSERT_FALSE(run.before) << refusal.message;
    EXPECT_NE(agent::fmt_cli_error(run.before.error()).find(refusal.message), std::string::npos)
        << agent::fmt_cli_error(run.before.error());
    EXPECT_EQ(h.requests().size(), 0u);
  }
}

// At a terminal the missing options are no error in the first half. The question is asked by the
// action, so a wrong answer shows up in `ran` while `before` succeeds.
TEST(ObjectDispatcher, AtATerminalTheDeleteAsks) {
  ObjectHarness h;
  h.service.fake.put_object("bkt", "k", "x");
  h.terminal = true;
  h.prompt_answers = "nope\n";
  auto cancelled = h.run({"object", "delete", "zib://bkt/k"});
  ASSERT_TRUE(cancelled.before);
  ASSERT_FALSE(cancelled.ran);
  EXPECT_NE(agent::fmt_cli_error(cancelled.ran.error()).find("received 'nope'"), std::string::npos);
  EXPECT_EQ(h.requests().size(), 0u);
  // The harness opens the answers anew for each run, so the earlier `nope` is gone. The answer is
  // accepted in upper case.
  h.prompt_answers = "YES\n";
  ASSERT_TRUE(h.run({"object", "delete", "zib://bkt/k"}).ran);
  EXPECT_FALSE(h.service.fake.object("bkt", "k"));
}

TEST(ObjectRequestHelpers, ListTargetsAndDeleteLists) {
  // A prefix of `/` is kept and printed after the bucket, while an empty prefix prints the bucket
  // alone.
  EXPECT_EQ(list_target_text(*object_list_target(std::nullopt, "bkt", "/")), "zib://bkt/");
  EXPECT_EQ(list_target_text(*object_list_target(std::nullopt, "bkt", "")), "zib://bkt");
  EXPECT_EQ(object_list_target(" zib://bkt/logs/2024 ", std::nullopt, std::nullopt)->prefix, "logs/2024");
  // The first address has an empty bucket, the second has no scheme.
  EXPECT_FALSE(parse_object_list_uri("zib:///x"));
  EXPECT_FALSE(parse_object_list_uri("bkt/x"));
  // Text that is no JSON is read as pairs: a word without `=` gets an empty value, and just the
  // first `=` splits, so `a=1=2` gives `1=2`. Valid JSON is taken as it is, even an array.
  EXPECT_EQ(parse_json_or_kv("k").value(), (nlohmann::json{{"k", ""}}));
  EXPECT_EQ(parse_json_or_kv("a=1=2").value(), (nlohmann::json{{"a", "1=2"}}));
  EXPECT_EQ(parse_json_or_kv("[1]").value(), nlohmann::json::array({1}));
  // Cut at `&`, the text gives `a=1`, `b= 2 `, an empty piece, `=x` and `c`. The value of `b` is
  // trimmed, the empty piece and the one without a name are dropped, and `c` stays with an empty
  // value.
  const auto headers = object_write_headers(std::nullopt, std::nullopt, "a=1&b= 2 &&=x&c", std::nullopt);
  EXPECT_EQ(headers.fields(),
            (platform::HttpHeaders{{"x-zib-meta-a", "1"}, {"x-zib-meta-b", "2"}, {"x-zib-meta-c", ""}}));
  // An MD5 digest has 16 bytes, which Base64 pads to 24 characters, also for empty input.
  EXPECT_EQ(content_md5_base64("").size(), 24u);
}

}  // namespace
}  // namespace zib::jovzib::object

namespace zib::jovzib::object {
namespace {

// The same refusal comes from different halves: a dry run fails in `before`, a real run in the
// action. `ran` counts as success until something sets it, so the second pass holds only if the
// action itself refused.
TEST(ObjectUploadSurface, TheInternalSurfaceRefusesAStorageClassBeforeAnyRequest) {
  ObjectHarness h;
  h.args.run.set = agent::CommandSetKind::Compatibility;
  for (const bool dry_run : {true, false}) {
    h.args.dry_run = dry_run;
    auto run = h.run({"object", "upload", "zib://bkt/k", "--body", "x", "--storage-class", "IA"});
    ASSERT_FALSE(dry_run ? static_cast<bool>(run.before) : static_cast<bool>(run.ran));
    const auto& error = dry_run ? run.before.error() : run.ran.error();
    EXPECT_NE(agent::fmt_cli_error(error).find("QavrZIB upload does not support --storage-class"), std::string::npos);
  }
  EXPECT_EQ(h.requests().size(), 0u);
}

}  // namespace
}  // namespace zib::jovzib::object
