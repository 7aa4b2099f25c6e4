// A document the user wrote (a bucket configuration, an object's tag set)
// comes back from its get with the keys the service sent, so that what a get
// prints, given back to its set, stores the same document; the service's own
// records keep their snake_case names. Through the built jov-zib-cli against
// the loopback fake object service.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/bucket_config_routes.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/object_action_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::bucket_test {
namespace {

using nlohmann::json;
using testkit::Executable;

struct DocumentService {
  DocumentService() {
    fake.add_access_key("AKDOC", "secret-doc");
    fake.create_bucket("photos");
  }

  testkit::CliRun run(std::vector<std::string> args) {
    args.insert(args.end(), {"--output", "json"});
    testkit::CliRunOptions options;
    options.env = {{"ZIB_ACCESS_KEY", "AKDOC"},       {"ZIB_SECRET_KEY", "secret-doc"},
                   {"ZIB_REGION", fake.region()},     {"ZIB_ENDPOINT", fake.endpoint()},
                   {"ZIB_MAX_RETRY_COUNT", "0"},      {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_CONFIG_PATH", std::nullopt}, {"ZIB_OUTPUT", std::nullopt}};
    options.working_directory = scratch.path();
    return testkit::run_cli(Executable::JovZibCli, std::move(args), options);
  }

  // The body a successful run printed.
  json printed_body(const testkit::CliRun& run) {
    EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
    const json envelope = json::parse(run.stdout_data, nullptr, false);
    if (!envelope.is_object()) return nullptr;
    return envelope["data"].value("body", json());
  }

  testkit::FakeObjectService fake;
  testkit::TempDir scratch;
};

struct DocumentCase {
  std::string group;
  std::string resource;  // the bucket sub-resource the fake keeps it under
  std::string document;
};

TEST(DocumentKeysE2e, AConfigurationGotAndSetAgainIsStoredUnchanged) {
  const std::vector<DocumentCase> cases = {
      {"policy", "policy",
       R"({"Version":"1","Statement":[{"Sid":"PublicRead","Effect":"Allow","Principal":{"ZIB":["*"]},)"
       R"("Action":["zib:GetObject"],"Resource":["trn:zib:::photos/*"],)"
       R"("Condition":{"StringLike":{"zib:Referer":["https://App.example/*"]}}}]})"},
      {"lifecycle", "lifecycle",
       R"({"Rules":[{"ID":"ExpireLogs","Prefix":"logs/","Status":"Enabled","Expiration":{"Days":30},)"
       R"("Tags":[{"Key":"CostCenter","Value":"42"}]}]})"},
      {"cors", "cors",
       R"({"CORSRules":[{"AllowedOrigins":["https://App.example"],"AllowedMethods":["GET","PUT"],)"
       R"("AllowedHeaders":["X-Custom-Header"],"ExposeHeaders":["ETag"],"MaxAgeSeconds":60}]})"},
      {"website", "website",
       R"({"IndexDocument":{"Suffix":"index.html","ForbiddenSubDir":false},"ErrorDocument":{"Key":"Error.html"}})"},
      {"replication", "replication",
       R"({"Role":"ServiceRole","Rules":[{"ID":"CopyAll","Status":"Enabled","PrefixSet":["a/"],)"
       R"("Destination":{"Bucket":"trn:zib:::backup","Location":"r2","StorageClass":"IA"}}]})"},
      {"notification", "notification_v2",
       R"({"Rules":[{"RuleId":"OnCreate","Events":["zib:ObjectCreated:*"],)"
       R"("Destination":{"Webhook":"https://Hook.example/"}}]})"},
      {"tagging", "tagging", R"({"TagSet":{"Tags":[{"Key":"CostCenter","Value":"42"},{"Key":"Env","Value":"Prod"}]}})"},
      {"mirror", "mirror",
       R"({"Rules":[{"ID":"BackToOrigin","Condition":{"HttpCode":404,"KeyPrefix":"img/"},)"
       R"("Redirect":{"MirrorURL":"https://Origin.example/","PassQueryString":true}}]})"},
  };
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.group);
    DocumentService service;
    auto routes = testkit::install_bucket_config_routes(service.fake);
    const testkit::CliRun set = service.run({c.group, "set", "zib://photos", "--config", c.document});
    ASSERT_EQ(set.exit_code, 0) << set.stderr_data;
    const std::optional<std::string> first = routes->stored("photos", c.resource);
    ASSERT_TRUE(first.has_value());

    // The get prints the document with the keys the service sent.
    const json got = service.printed_body(service.run({c.group, "get", "zib://photos"}));
    EXPECT_EQ(got, json::parse(*first));

    // Given back to its set, it is stored the same.
    std::ofstream(service.scratch.path() / "doc.json") << got.dump();
    const testkit::CliRun again = service.run({c.group, "set", "zib://photos", "--config", "file://doc.json"});
    ASSERT_EQ(again.exit_code, 0) << again.stderr_data;
    EXPECT_EQ(routes->stored("photos", c.resource), first);
  }
}

// The policy round trip as a script writes it: the body picked out with
// --query into a file and that file set again.
TEST(DocumentKeysE2e, APolicyPickedOutWithQueryIsSetAgainUnchanged) {
  DocumentService service;
  auto routes = testkit::install_bucket_config_routes(service.fake);
  const std::string policy = R"({"Statement":[{"Action":["zib:*"],"Effect":"Deny","Principal":"*"}]})";
  ASSERT_EQ(service.run({"policy", "set", "zib://photos", "--config", policy}).exit_code, 0);
  const testkit::CliRun picked = service.run({"policy", "get", "zib://photos", "--query", "data.body"});
  ASSERT_EQ(picked.exit_code, 0) << picked.stderr_data;
  EXPECT_EQ(json::parse(picked.stdout_data, nullptr, false), json::parse(policy)) << picked.stdout_data;
  std::ofstream(service.scratch.path() / "p.json") << picked.stdout_data;
  ASSERT_EQ(service.run({"policy", "set", "zib://photos", "--config", "file://p.json"}).exit_code, 0);
  EXPECT_EQ(routes->stored("photos", "policy"), json::parse(policy).dump());
}

// An object's tags come back under the keys the user gave them, and the tag
// set printed is what set-tagging stores again; the service's own record of
// the object keeps its snake_case names.
TEST(DocumentKeysE2e, ObjectTagsKeepTheirKeysAndServiceRecordsTheirNames) {
  DocumentService service;
  auto actions = testkit::add_object_action_routes(service.fake);
  service.fake.put_object("photos", "k.txt", "data");
  const testkit::CliRun set =
      service.run({"object", "set-tagging", "zib://photos/k.txt", "--tags", "CostCenter=42&Env=Prod"});
  ASSERT_EQ(set.exit_code, 0) << set.stderr_data;
  const json tags = {{"CostCenter", "42"}, {"Env", "Prod"}};
  EXPECT_EQ(actions->tagging("photos", "k.txt"), tags);

  const json got = service.printed_body(service.run({"object", "get-tagging", "zib://photos/k.txt"}));
  EXPECT_EQ(got, json({{"TagSet", tags}})) << got.dump();

  const testkit::CliRun again =
      service.run({"object", "set-tagging", "zib://photos/k.txt", "--tags", got.value("TagSet", json()).dump()});
  ASSERT_EQ(again.exit_code, 0) << again.stderr_data;
  EXPECT_EQ(actions->tagging("photos", "k.txt"), tags);

  const json stat = service.printed_body(service.run({"object", "stat", "zib://photos/k.txt"}));
  EXPECT_EQ(stat, json({{"key", "k.txt"}, {"size", 4}})) << stat.dump();
}

}  // namespace
}  // namespace zib::jovzib::bucket_test
