// zib-cli's high-level commands through the built executable against the
// loopback fake object service: refusals happen before any request, and
// listings and recursive deletes run under the compatibility settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::zibcli::handler {
namespace {

using testkit::CliRun;
using testkit::Executable;

// Gives each test a home directory and a fake service of its own, so no bucket, request count or
// configuration carries over between instances. The constructor registers the same key pair that
// run() hands to the program; if the two differed, signed requests would not match a known key.
struct ZibCliE2e {
  ZibCliE2e() { fake.add_access_key("AKTEST", "secret-test"); }

  CliRun run(std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.home = home.path();
    // The entries without a value cover settings that a developer's shell might hold and that
    // could change the outcome. The endpoint, region and keys then point the program at the fake
    // service.
    options.env = {{"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_AUTH_MODE", std::nullopt},
                   {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", std::nullopt},
                   {"JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", std::nullopt},
                   {"JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE", std::nullopt},
                   {"QAVR_ZIB_ENDPOINT", fake.endpoint()},
                   {"QAVR_ZIB_REGION", fake.region()},
                   {"QAVR_ZIB_ACCESS_KEY", "AKTEST"},
                   {"QAVR_ZIB_SECRET_KEY", "secret-test"},
                   {"QAVR_ZIB_MAX_RETRY_COUNT", "1"}};
    // Goes in front of the command word, so every run asks for JSON and a test's own list can
    // begin with the command or with further global options such as --yes.
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::ZibCli, std::move(args), std::move(options));
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

struct RefusedRun {
  std::vector<std::string> args;
  std::string message;
};

TEST(ZibCliDispatchE2e, UnsupportedOptionsAreRefusedBeforeAnyRequest) {
  // The rm row carries --force and a --confirm equal to its target, so a missing confirmation
  // cannot be the reason for the refusal; the expected message is about the list mode.
  const std::vector<RefusedRun> cases = {
      {{"ls"}, "zib-cli ls only supports object listing"},
      {{"cp", "a.txt", "zib://bkt/a.txt", "--storage-class", "STANDARD"},
       "zib cp does not support --storage-class"},
      {{"rm", "zib://bkt/p/", "--recursive", "--force", "--confirm", "zib://bkt/p/", "--recursive-list-mode", "flat"},
       "--recursive-list-mode flat is not supported"},
      // The running set is named, never the object-storage set.
      {{"config"}, "`zib config` requires a subcommand; use `zib config --help` or `zib config --describe`"},
  };
  for (const auto& c : cases) {
    // A new instance for each case, so the request count at the end of the loop speaks for this
    // run alone.
    ZibCliE2e e;
    const CliRun run = e.run(c.args);
    EXPECT_EQ(run.exit_code, 6) << c.args[0] << ": " << run.stdout_data << run.stderr_data;
    // Both streams are joined, so the check does not depend on which one carries the error.
    EXPECT_NE((run.stdout_data + run.stderr_data).find(c.message), std::string::npos)
        << run.stdout_data << run.stderr_data;
    // The command path must appear too. For the first row that is "zib ls", which the message
    // itself does not contain, as it says "zib-cli ls".
    EXPECT_NE((run.stdout_data + run.stderr_data).find("zib " + c.args[0]), std::string::npos);
    EXPECT_EQ(e.fake.request_count(), 0u);
  }
}

TEST(ZibCliDispatchE2e, DoctorProbesTheFakeAndShowsCredentialPresenceOnly) {
  ZibCliE2e e;
  const CliRun run = e.run({"doctor", "--live-network"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  // Neither the secret nor a masked form of it may be printed; the report says just that one is
  // present, through has_secret_key.
  EXPECT_EQ(run.stdout_data.find("secret-test"), std::string::npos);
  EXPECT_EQ(run.stdout_data.find("****"), std::string::npos);
  const auto report = nlohmann::json::parse(run.stdout_data);
  EXPECT_EQ(report["command"], "zib doctor");
  const auto& checks = report["data"]["checks"];
  // The checks are read by position below, so the count comes first, and auth at index 1 and
  // network at index 3 are part of what is tested.
  ASSERT_EQ(checks.size(), 6u);
  EXPECT_EQ(checks[1]["name"], "auth");
  EXPECT_EQ(checks[1]["status"], "passed");
  EXPECT_EQ(checks[1]["details"]["has_secret_key"], true);
  EXPECT_EQ(checks[3]["name"], "network");
  EXPECT_EQ(checks[3]["details"]["url"], e.fake.endpoint());
  // The live probe costs exactly one request. Fatal, so that requests()[0] is read only when it
  // exists.
  ASSERT_EQ(e.fake.request_count(), 1u);
  EXPECT_EQ(e.fake.requests()[0].received.method, "HEAD");
}

// Looks at every query pair, whatever its position; a request with no delimiter, or with another
// value, gives false.
bool listed_with_slash_delimiter(const testkit::ObjectRequest& request) {
  return std::any_of(request.query.begin(), request.query.end(), [](const auto& pair) {
    return pair.first == "delimiter" && pair.second == "/";
  });
}

TEST(ZibCliDispatchE2e, RecursiveListingGoesLevelByLevel) {
  ZibCliE2e e;
  e.fake.create_bucket("bkt");
  e.fake.put_object("bkt", "dir/a.txt", "a");
  // One level deeper than a.txt: with a "/" delimiter, listing dir/ reports dir/sub/ as a common
  // prefix, and a further listing of that prefix is needed to reach b.txt.
  e.fake.put_object("bkt", "dir/sub/b.txt", "b");
  const CliRun run = e.run({"find", "zib://bkt/dir/"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_NE(run.stdout_data.find("dir/sub/b.txt"), std::string::npos);
  const auto requests = e.fake.requests();
  // std::all_of is true for an empty range, so without this line the next check would pass even if
  // no request had been sent.
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), listed_with_slash_delimiter));
  EXPECT_NE(run.stdout_data.find("\"zib find"), std::string::npos);
}

TEST(ZibCliDispatchE2e, RecursiveRmDeletesEveryObjectUnderThePrefix) {
  ZibCliE2e e;
  e.fake.create_bucket("bkt");
  e.fake.put_object("bkt", "p/a", "a");
  e.fake.put_object("bkt", "p/q/b", "b");
  // Lies outside p/ and must survive, which shows that the delete is bounded by the prefix. The
  // other two cover a direct child and a nested one.
  e.fake.put_object("bkt", "keep", "k");
  const CliRun run = e.run({"--yes", "rm", "zib://bkt/p/", "--recursive", "--force", "--confirm", "zib://bkt/p/"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_FALSE(e.fake.object("bkt", "p/a").has_value());
  EXPECT_FALSE(e.fake.object("bkt", "p/q/b").has_value());
  EXPECT_EQ(e.fake.object("bkt", "keep"), "k");
}

}  // namespace
}  // namespace zib::zibcli::handler
