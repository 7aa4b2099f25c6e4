// The bucket and bucket-configuration groups through the built jov-zib-cli,
// against the loopback fake object service.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/bucket_config_routes.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::jovzib::bucket_test {
namespace {

using testkit::Executable;

// Runs the built command line against a fake service held by the test and judges each run by its
// exit code, its output streams and what the fake recorded. The constructor registers the same key
// pair that run later hands to the program through its environment, so both sides agree on the
// credentials. Buckets and the request count live in the fake, not in the program, so they carry
// over from one run to the next within a test. Every test builds its own Service and so starts
// with no buckets and a count of zero.
struct Service {
  Service() { fake.add_access_key("AKE2E", "secret-e2e"); }

  testkit::CliRun run(std::vector<std::string> args) {
    args.insert(args.end(), {"--output", "json"});
    testkit::CliRunOptions options;
    // With retries at 0 a failing request is not repeated, which keeps the exact values expected
    // of request_count() meaningful.
    options.env = {{"ZIB_ACCESS_KEY", "AKE2E"},         {"ZIB_SECRET_KEY", "secret-e2e"},
                   {"ZIB_REGION", fake.region()},       {"ZIB_ENDPOINT", fake.endpoint()},
                   {"ZIB_MAX_RETRY_COUNT", "0"},        {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_CONFIG_PATH", std::nullopt},   {"ZIB_OUTPUT", std::nullopt}};
    return testkit::run_cli(Executable::JovZibCli, std::move(args), options);
  }

  // Public because tests also prepare buckets directly on it and inspect it after a run.
  testkit::FakeObjectService fake;
};

TEST(BucketCommandsE2e, CreateListAndDeleteABucket) {
  Service service;
  testkit::CliRun created = service.run({"bucket", "create", "zib://photos", "--storage-class", "IA"});
  ASSERT_EQ(created.exit_code, 0) << created.stderr_data;
  EXPECT_TRUE(service.fake.has_bucket("photos"));
  testkit::CliRun listed = service.run({"bucket", "list"});
  ASSERT_EQ(listed.exit_code, 0) << listed.stderr_data;
  // Index 0 is enough because this fresh fake holds just the one bucket created above.
  EXPECT_EQ(nlohmann::json::parse(listed.stdout_data)["data"]["buckets"][0]["name"], "photos");
  // A bare delete must stop with exit code 6 and leave the bucket in place, or the confirmed
  // delete below would have nothing to remove.
  testkit::CliRun refused = service.run({"bucket", "delete", "zib://photos"});
  EXPECT_EQ(refused.exit_code, 6);
  testkit::CliRun deleted = service.run({"bucket", "delete", "zib://photos", "--force", "--confirm", "zib://photos"});
  ASSERT_EQ(deleted.exit_code, 0) << deleted.stderr_data;
  EXPECT_FALSE(service.fake.has_bucket("photos"));
}

TEST(BucketCommandsE2e, ConfigSetSendsTheRewrittenBodyWithItsDigest) {
  Service service;
  service.fake.create_bucket("photos");
  // The routes must be in place before the first configuration command; the returned handle gives
  // access to the body as the service received it.
  auto routes = testkit::install_bucket_config_routes(service.fake);
  // The input has spaces and puts TagSet before A. The stored text is compact with A first, so the
  // comparison proves that the JSON was parsed and written again rather than passed through.
  testkit::CliRun set = service.run({"tagging", "set", "zib://photos", "--config", R"({ "TagSet": [], "A": 1 })"});
  ASSERT_EQ(set.exit_code, 0) << set.stderr_data;
  EXPECT_EQ(routes->stored("photos", "tagging"), R"({"A":1,"TagSet":[]})");
  testkit::CliRun got = service.run({"tagging", "get", "--bucket", "photos"});
  ASSERT_EQ(got.exit_code, 0) << got.stderr_data;
  EXPECT_EQ(nlohmann::json::parse(got.stdout_data)["command"], "jov-zib tagging get");
}

// Deletes need --confirm in a script; the object lock set is of medium risk
// and its describe record, dry run and run all say the same: no --confirm.
TEST(BucketCommandsE2e, DeletesNeedConfirmationInAScriptTheObjectLockSetDoesNot) {
  Service service;
  service.fake.create_bucket("photos");
  auto routes = testkit::install_bucket_config_routes(service.fake);
  // --force alone is not enough. The zero count shows that the refusal comes before any request,
  // and that create_bucket on the fake is not counted as one.
  EXPECT_EQ(service.run({"cors", "delete", "--bucket", "photos", "--force"}).exit_code, 6);
  EXPECT_EQ(service.fake.request_count(), 0u);

  testkit::CliRun described = service.run({"worm", "set", "--describe"});
  ASSERT_EQ(described.exit_code, 0) << described.stderr_data;
  EXPECT_EQ(nlohmann::json::parse(described.stdout_data)["data"]["risk_level"], "medium") << described.stdout_data;
  testkit::CliRun planned =
      service.run({"worm", "set", "--bucket", "photos", "--config", "{}", "--dry-run"});
  ASSERT_EQ(planned.exit_code, 0) << planned.stderr_data;
  EXPECT_EQ(planned.stdout_data.find("--confirm"), std::string::npos) << planned.stdout_data;
  testkit::CliRun set = service.run({"worm", "set", "--bucket", "photos", "--config", "{}"});
  EXPECT_EQ(set.exit_code, 0) << set.stderr_data;
  // One request in total: the refused delete, the describe and the dry run sent nothing, so this
  // one belongs to the real set.
  EXPECT_EQ(service.fake.request_count(), 1u);
}

TEST(BucketCommandsE2e, DescribeAndDryRunNeedNoConfiguration) {
  Service service;
  testkit::CliRun described = service.run({"trash", "--describe"});
  ASSERT_EQ(described.exit_code, 0) << described.stderr_data;
  EXPECT_EQ(nlohmann::json::parse(described.stdout_data)["data"]["command"], "jov-zib trash");
  // The bucket was never created in this fake; the plan comes from the arguments alone.
  testkit::CliRun planned = service.run({"lifecycle", "delete", "--bucket", "photos", "--dry-run"});
  ASSERT_EQ(planned.exit_code, 0) << planned.stderr_data;
  EXPECT_EQ(nlohmann::json::parse(planned.stdout_data)["data"]["plan"][0], "DELETE zib://photos");
  EXPECT_EQ(service.fake.request_count(), 0u);
}

// A set whose body may be a whole payload or field-level options names both
// when neither is given, under --dry-run as well and before the bucket; the
// plain body sets keep asking for --config. Nothing is sent.
TEST(BucketCommandsE2e, AMissingBodySaysWhichKindsOfBodyTheSetTakes) {
  Service service;
  // The leading space joins this text to the command name in each case.
  const std::string either = " requires either a full JSON payload or field-level schema flags";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"cdn-notification", "set"}, "jov-zib cdn-notification set" + either},
      {{"trash", "set", "zib://photos"}, "jov-zib trash set" + either},
      {{"intelligent-tiering", "set", "--dry-run"}, "jov-zib intelligent-tiering set" + either},
      {{"redundancy-transition", "create", "--bucket", "photos", "--dry-run"},
       "jov-zib redundancy-transition create" + either},
      {{"transfer-acceleration", "set", "--dry-run"}, "jov-zib transfer-acceleration set requires --config JSON body"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    testkit::CliRun refused = service.run(c.args);
    EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
    // Refusals print their envelope on standard error. Parsing without exceptions turns other text
    // into a discarded value, so the assertion below can show the raw output instead of the test
    // ending in a throw.
    const auto envelope = nlohmann::json::parse(refused.stderr_data, nullptr, false);
    ASSERT_TRUE(envelope.is_object()) << refused.stderr_data;
    EXPECT_NE(envelope["error"]["message"].get<std::string>().find(c.message), std::string::npos)
        << refused.stderr_data;
  }
  // The cases share one Service, so a single check after the loop covers them all.
  EXPECT_EQ(service.fake.request_count(), 0u);
}

}  // namespace
}  // namespace zib::jovzib::bucket_test
