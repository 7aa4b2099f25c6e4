// crt, mkdir and del end to end: what each sends to the fake drive service,
// what it prints, and the checks that stop it before any request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/commands/dispatch/dispatch_test_support.hpp"

namespace zib::kelmor::handler {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

// Each test runs commands against one fake service, reads the printed JSON through envelope() or
// the error text through failure(), then checks the service's model or its request log. bodies()
// and paths() filter that log by HTTP method. The log and the model carry over from command to
// command within a test, so counts and indexes taken late in a test include the requests of its
// earlier commands.
class NamespaceCommands : public testing::DriveCliFixture {
 protected:
  // The JSON bodies of the requests with this method, in arrival order.
  std::vector<json> bodies(const std::string& method) const {
    std::vector<json> found;
    for (const auto& request : service.requests()) {
      // With exceptions turned off, a body that is not JSON becomes a discarded value instead of
      // throwing. It still takes a place in the list, so the size equals the number of requests
      // with this method.
      if (request.method == method) found.push_back(json::parse(request.body, nullptr, false));
    }
    return found;
  }

  std::vector<std::string> paths(const std::string& method) const {
    std::vector<std::string> found;
    for (const auto& request : service.requests()) {
      if (request.method == method) found.push_back(request.path);
    }
    return found;
  }
};

TEST_F(NamespaceCommands, CrtCreatesInstancesWithTheirServiceType) {
  json instance = envelope({"crt", "kelmor://photos", "--description", "pics"});
  EXPECT_EQ(instance["command"], "jov-kelmor crt");
  json data = instance["data"];
  EXPECT_EQ(data["resource_type"], "instance");
  EXPECT_EQ(data["name"], "photos");
  EXPECT_EQ(data["description"], "pics");
  EXPECT_EQ(data["status"], "succeeded");
  // The target is built from the id in the answer, not from the name "photos" that was typed.
  EXPECT_EQ(data["target"], "kelmor://" + data["instance_id"].get<std::string>());
  EXPECT_FALSE(data.contains("space_id"));
  EXPECT_TRUE(service.model().has_instance(data["instance_id"]));

  envelope({"crt", "kelmor://videos", "--service-type", "saas"});
  // Both crt runs are in the log: sent[0] is the first, which gave no --service-type and so shows
  // the default, and sent[1] is the second with its explicit "saas". The size is asserted first
  // because indexing past the end of the vector would be undefined.
  auto sent = bodies("POST");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["ServiceType"], "quillet");
  EXPECT_EQ(sent[1]["ServiceType"], "saas");
}

TEST_F(NamespaceCommands, CrtCreatesSpacesAndResolvesInstanceNames) {
  json indexed = envelope({"crt", "kelmor://i1/family", "--index-enabled", "--owner-type", "group"})["data"];
  EXPECT_EQ(indexed["resource_type"], "space");
  EXPECT_EQ(indexed["index_enabled"], true);
  EXPECT_EQ(indexed["instance_id"], "i1");
  EXPECT_EQ(indexed["target"], "kelmor://i1/" + indexed["space_id"].get<std::string>());
  // Outside OAuth the owner id goes only when given.
  EXPECT_FALSE(bodies("POST").back().contains("OwnerId"));

  // With --by-name the first segment is looked up as a name, so "main" becomes i1 in both
  // instance_id and target. The run above gave the id i1 directly and needed no lookup.
  json named = envelope({"crt", "kelmor://main/travel", "--by-name"})["data"];
  EXPECT_EQ(named["instance_id"], "i1");
  EXPECT_THAT(named["target"].get<std::string>(), HasSubstr("kelmor://i1/"));
  EXPECT_TRUE(service.model().has_space("i1", named["space_id"]));

  json flags = envelope({"crt", "--instance", "main", "--space", "work", "--by-name"})["data"];
  EXPECT_EQ(flags["instance_id"], "i1");
}

TEST_F(NamespaceCommands, CrtRefusesBeforeSendingAnything) {
  // Each row pairs a command line with text its error must contain. The rows cover a path that is
  // too deep, a missing instance, options that belong to the other resource type, and an owner id
  // of three blanks, which counts as empty.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"crt", "kelmor://photos/family/2024"},
       "jov-kelmor crt only creates instances or spaces; use jov-kelmor mkdir for folders"},
      {{"crt", "--space", "family"}, "missing --instance: required when --space is provided"},
      {{"crt"}, "jov-kelmor crt requires kelmor://instance-name, kelmor://instance-id/space-name, or --instance"},
      {{"crt", "kelmor://photos", "--index-enabled"}, "--index-enabled is only valid when creating a space"},
      {{"crt", "kelmor://photos", "--owner-id", "u1"},
       "--owner-type and --owner-id are valid only when creating a Space"},
      {{"crt", "kelmor://i1/family", "--service-type", "paas"},
       "--service-type is valid only when creating an Instance"},
      {{"crt", "kelmor://i1/family", "--owner-id", "   "}, "--owner-id must not be empty"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_THAT(failure(args, 6), HasSubstr(message));
  }
  // Checked once after the loop, this covers all the rows: a single request from any of them would
  // make the count nonzero.
  EXPECT_EQ(request_count(), 0u);
}

TEST_F(NamespaceCommands, CrtUnderOAuthDefaultsToPaasAndNeedsAnOwnerForGroups) {
  service.accept_bearer_token("token-1");
  // The token in the environment has to be the same string the service was told to accept on the
  // line above.
  extra_env = {{"KELMOR_AUTH_MODE", "oauth"}, {"KELMOR_ACCESS_TOKEN", "token-1"}};
  envelope({"crt", "kelmor://photos"});
  // The default depends on the auth mode: "paas" here, "quillet" in the earlier test that sets no
  // OAuth mode.
  EXPECT_EQ(bodies("POST").back()["ServiceType"], "paas");
  EXPECT_THAT(failure({"crt", "kelmor://i1/family", "--owner-type", "group"}, 6),
              HasSubstr("--owner-id is required when creating a Space with --owner-type group in OAuth mode"));
}

TEST_F(NamespaceCommands, CrtMapsServiceRefusals) {
  // The first run must succeed so that the second meets an existing name. This refusal comes from
  // the service and goes with code 9, while the command's own argument checks go with 6.
  envelope({"crt", "kelmor://i1/family"});
  EXPECT_THAT(failure({"crt", "kelmor://i1/family"}, 9), HasSubstr("a space with this name exists"));
}

TEST_F(NamespaceCommands, MkdirCreatesOneFolderOrEveryLevel) {
  // Without --parents a single request names the whole path, so only a/b/c is reported as created.
  // The trailing slash stays in target but is dropped from folder_path.
  json single = envelope({"mkdir", "kelmor://i1/s1/a/b/c/"});
  EXPECT_EQ(single["command"], "jov-kelmor mkdir");
  EXPECT_EQ(single["data"]["target"], "kelmor://i1/s1/a/b/c/");
  EXPECT_EQ(single["data"]["folder_path"], "a/b/c");
  EXPECT_EQ(single["data"]["parents"], false);
  EXPECT_EQ(single["data"]["created_count"], 1);
  EXPECT_EQ(single["data"]["created"], json({"a/b/c"}));
  EXPECT_EQ(single["data"]["status"], "succeeded");
  EXPECT_TRUE(single["data"]["created_at"].is_number_integer());

  // With --parents the empty segment in x//y/z disappears and the levels are created from the top
  // down: x, x/y, x/y/z.
  json chain = envelope({"mkdir", "kelmor://i1/s1/x//y/z", "--parents"});
  EXPECT_EQ(chain["data"]["created"], json({"x", "x/y", "x/y/z"}));
  EXPECT_EQ(chain["data"]["created_count"], 3);
  EXPECT_THAT(chain["data"]["request_id"].get<std::string>(), HasSubstr("fake-req-"));
  auto sent = bodies("POST");
  // One POST came from the first mkdir and three from the chain, one for each level, so sent[3] is
  // the deepest folder.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0]["FolderPath"], "a/b/c");
  EXPECT_EQ(sent[3]["FolderPath"], "x/y/z");
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "x/y"));

  // Both trailing slashes are removed from f/g// for folder_path, while target ends in just one.
  json flags = envelope({"mkdir", "--instance", "i1", "--space", "s1", "--folder", "f/g//"});
  EXPECT_EQ(flags["data"]["target"], "kelmor://i1/s1/f/g/");
  EXPECT_EQ(flags["data"]["folder_path"], "f/g");

  // Without --parents an inner double slash is kept as typed, unlike in the chain above.
  json inner = envelope({"mkdir", "kelmor://i1/s1/p//q"});
  EXPECT_EQ(inner["data"]["created"], json({"p//q"}));

  // The positional target wins over the flags; names resolve with --by-name.
  json positional = envelope({"mkdir", "kelmor://main/docs/named", "--by-name"});
  EXPECT_EQ(positional["data"]["target"], "kelmor://i1/s1/named");
}

TEST_F(NamespaceCommands, MkdirRefusals) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"mkdir", "kelmor://i1/s1"}, "jov-kelmor mkdir requires a non-empty folder path"},
      {{"mkdir", "kelmor://i1/s1/"}, "jov-kelmor mkdir requires a non-empty folder path"},
      {{"mkdir", "--instance", "i1", "--space", "s1", "--folder", "/"},
       "jov-kelmor mkdir requires a non-empty folder path"},
      {{"mkdir", "kelmor://i1"}, "expected kelmor://instance/space[/path]"},
  };
  for (const auto& [args, message] : cases) {
    // Several rows expect the same message, so the last argument is what tells them apart in a
    // failure's trace.
    SCOPED_TRACE(args.back());
    EXPECT_THAT(failure(args, 6), HasSubstr(message));
  }
  EXPECT_EQ(request_count(), 0u);
}

TEST_F(NamespaceCommands, MkdirStopsAtTheFirstRefusedLevel) {
  envelope({"mkdir", "kelmor://i1/s1/a"});
  EXPECT_THAT(failure({"mkdir", "kelmor://i1/s1/a/b", "--parents"}, 9), HasSubstr("the folder exists"));
  EXPECT_FALSE(service.model().has_folder("i1", "s1", "a/b"));
  // One POST made the folder a, and the second is the refused attempt to make it again: --parents
  // asks for every level, even one that exists. No third request follows for a/b.
  EXPECT_EQ(bodies("POST").size(), 2u);
}

TEST_F(NamespaceCommands, DelDeletesSpacesAndInstances) {
  // The extra space and instance give the later deletions targets of their own, since s1 is gone
  // after the first.
  service.model().add_space("i1", "s2", "more");
  service.model().add_instance("i2", "spare");
  json space = envelope({"del", "kelmor://i1/s1/", "--force", "--confirm", "kelmor://i1/s1"});
  EXPECT_EQ(space["command"], "jov-kelmor del");
  // The whole object is compared, so an unexpected key would fail the test. The request id is not
  // known beforehand, so it is taken from the answer itself. The target loses the trailing slash
  // that was typed, and --confirm is accepted without it.
  EXPECT_EQ(space["data"], json({{"deleted", true},
                                 {"request_id", space["data"]["request_id"]},
                                 {"resource_type", "space"},
                                 {"status", "succeeded"},
                                 {"target", "kelmor://i1/s1"}}));
  EXPECT_FALSE(service.model().has_space("i1", "s1"));

  json flags = envelope({"del", "--instance", "i1", "--space", "s2", "--force", "--confirm", "kelmor://i1/s2"});
  EXPECT_EQ(flags["data"]["target"], "kelmor://i1/s2");

  json instance = envelope({"del", "--instance", "i2", "--force", "--confirm", "kelmor://i2"});
  EXPECT_EQ(instance["data"]["resource_type"], "instance");
  EXPECT_FALSE(service.model().has_instance("i2"));
  // The exact list shows one DELETE for each command, in order, and that deleting s2 or i2 sent no
  // further deletions.
  EXPECT_EQ(paths("DELETE"), std::vector<std::string>({"/v1/instances/i1/spaces/s1",
                                                       "/v1/instances/i1/spaces/s2", "/v1/instances/i2"}));
}

TEST_F(NamespaceCommands, DelResolvesNamesAndMapsMissingTargets) {
  // --confirm repeats the target as typed, with names, although the reported target uses the
  // resolved ids.
  json named = envelope({"del", "kelmor://main/docs", "--by-name", "--force", "--confirm", "kelmor://main/docs"});
  EXPECT_EQ(named["data"]["target"], "kelmor://i1/s1");
  EXPECT_FALSE(service.model().has_space("i1", "s1"));

  EXPECT_THAT(failure({"del", "kelmor://nope", "--force", "--confirm", "kelmor://nope"}, 4),
              HasSubstr("no such instance"));
  EXPECT_THAT(failure({"del", "--space", "s1", "--force"}, 6),
              HasSubstr("missing --instance: required when --space is provided"));
}

TEST_F(NamespaceCommands, DelReportsAnAnswerThatDeletedNothing) {
  // This handler answers in place of the model, so i1 is never removed and the reply can be a
  // success that says nothing was deleted.
  service.on("DELETE", "/v1/instances/i1", [](const testkit::RecordedRequest&) {
    testkit::FakeResponse answer;
    answer.status = 200;
    answer.body = R"({"Deleted":false})";
    answer.headers.emplace_back("Content-Type", "application/json");
    return answer;
  });
  json kept = envelope({"del", "kelmor://i1", "--force", "--confirm", "kelmor://i1"});
  // deleted follows the Deleted field of the body, while status stays "succeeded" because the
  // request itself was answered with 200. A caller has to read deleted to learn whether anything
  // went away.
  EXPECT_EQ(kept["data"]["deleted"], false);
  EXPECT_EQ(kept["data"]["status"], "succeeded");
}

}  // namespace
}  // namespace zib::kelmor::handler
