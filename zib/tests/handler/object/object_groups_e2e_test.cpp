// The object, multipart and turbo groups through the built executable
// against the loopback fake object service.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/object_action_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::object {
namespace {

using testkit::CliRun;
using testkit::Executable;

// Holds one test's own home directory, fake service and action state, so that objects and request
// counts do not carry over from one test to the next. The key pair registered here has to match
// the one run() puts in the environment, because the fake checks signatures unless a test turns
// that off.
struct E2e {
  E2e() {
    fake.add_access_key("AKTEST", "secret-test");
    fake.create_bucket("bkt");
    state = testkit::add_object_action_routes(fake);
  }

  // Starts a new process for each call. Endpoint, region and key pair reach it through the
  // environment, so the lines in the tests hold just the command's own words.
  CliRun run(std::vector<std::string> args, std::optional<std::string> stdin_data = std::nullopt) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.stdin_data = std::move(stdin_data);
    options.env = {{"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_AUTH_MODE", std::nullopt},
                   {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", std::nullopt},
                   {"ZIB_ENDPOINT", fake.endpoint()},
                   {"ZIB_REGION", fake.region()},
                   {"ZIB_ACCESS_KEY", "AKTEST"},
                   {"ZIB_SECRET_KEY", "secret-test"},
                   {"ZIB_MAX_RETRY_COUNT", "1"}};
    // Global options go in front of the group, so `object upload …` becomes `--output json object
    // upload …`.
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::ObjectActionState> state;
};

TEST(ObjectGroupsE2e, UploadThenDownloadThroughTheExecutable) {
  E2e e;
  testkit::write_file_text(e.home / "a.txt", "hello");
  const CliRun up = e.run({"object", "upload", "zib://bkt/a.txt", "--body", (e.home / "a.txt").string()});
  ASSERT_EQ(up.exit_code, 0) << up.stderr_data;
  EXPECT_EQ(e.fake.object("bkt", "a.txt"), "hello");
  // `--body -` writes the object's bytes to stdout. The exact comparison below shows that no JSON
  // envelope is mixed into them, although `--output json` is set.
  const CliRun down = e.run({"object", "download", "zib://bkt/a.txt", "--body", "-"});
  ASSERT_EQ(down.exit_code, 0) << down.stderr_data;
  EXPECT_EQ(down.stdout_data, "hello");
}

TEST(ObjectGroupsE2e, ADirectoryBodyFailsWithAnIoError) {
  E2e e;
  // The home directory exists but is no regular file, so the body cannot be read. The request
  // count of zero shows that the failure comes before anything is sent.
  const CliRun run = e.run({"object", "append", "zib://bkt/log", "--body", e.home.path().string(), "--offset", "0"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(e.fake.request_count(), 0u);
}

TEST(ObjectGroupsE2e, DeleteWithoutConfirmationIsRefusedBeforeConfiguration) {
  E2e e;
  // `--force` alone does not confirm a delete; the address has to be repeated with `--confirm`.
  const CliRun run = e.run({"object", "delete", "zib://bkt/k", "--force"});
  EXPECT_EQ(run.exit_code, 6) << run.stderr_data;
  EXPECT_EQ(e.fake.request_count(), 0u);
}

TEST(ObjectGroupsE2e, MultipartAndTurboRunAgainstTheFake) {
  E2e e;
  const CliRun created = e.run({"multipart", "create", "zib://bkt/big"});
  ASSERT_EQ(created.exit_code, 0) << created.stderr_data;
  const CliRun opened = e.run({"turbo", "open", "zib://bkt/t", "--mode", "0"});
  ASSERT_EQ(opened.exit_code, 0) << opened.stderr_data;
  const CliRun described = e.run({"--describe", "turbo"});
  ASSERT_EQ(described.exit_code, 0) << described.stderr_data;
  EXPECT_EQ(nlohmann::json::parse(described.stdout_data)["data"]["subcommands"].size(), 4u);
}

// The form goes to the bucket's root path: the bucket endpoint and "/".
TEST(ObjectGroupsE2e, AFormUploadPostsToTheBucketRootPath) {
  E2e e;
  e.fake.require_signatures(false);  // the form carries its own signature
  testkit::write_file_text(e.home / "f.txt", "form-bytes");
  const CliRun run = e.run({"object", "form-upload", "zib://bkt/up/f.txt", "--body", (e.home / "f.txt").string()});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_EQ(e.fake.object("bkt", "up/f.txt"), std::optional<std::string>("form-bytes"));
  // An assertion and not an expectation, because front() below needs a non-empty log.
  ASSERT_EQ(e.fake.requests().size(), 1u);
  const testkit::ReceivedRequest sent = e.fake.requests().front().received;
  EXPECT_EQ(sent.method, "POST");
  // The path names just the bucket, yet the object was stored as `up/f.txt`, so the key travels
  // inside the form.
  EXPECT_EQ(sent.raw_path, "/bkt/");
  EXPECT_EQ(sent.raw_query, "");
}

}  // namespace
}  // namespace zib::jovzib::object
