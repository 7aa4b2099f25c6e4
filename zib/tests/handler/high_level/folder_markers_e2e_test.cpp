// Folder markers (keys ending in "/") in downloads through the built
// executable against the loopback fake object service: each becomes a
// local folder, with no request for its content, and a recursive download
// or sync that meets them succeeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace folder_markers_e2e {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::Executable;
using testkit::read_file_text;

class FolderMarkers : public ::testing::Test {
 protected:
  FolderMarkers() {
    fake.add_access_key("AKTC", "secret-tc");
    transfers = testkit::add_transfer_routes(fake);
    fake.put_object("bk1", "mk/", "");
    fake.put_object("bk1", "mk/empty/", "");
    fake.put_object("bk1", "mk/a.txt", "alpha");
    fake.put_object("bk1", "mk/deep/b.txt", "beta");
  }

  CliRun run(std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = {{"ZIB_CONFIG_PATH", std::nullopt},    {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"ZIB_PROFILE", std::nullopt},        {"ZIB_AUTH_MODE", std::nullopt},
                   {"ZIB_ENDPOINT", fake.endpoint()},    {"ZIB_REGION", fake.region()},
                   {"ZIB_ACCESS_KEY", "AKTC"},           {"ZIB_SECRET_KEY", "secret-tc"},
                   {"ZIB_MAX_RETRY_COUNT", "1"}};
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }

  // Requests for `key` of bucket bk1 with `method`.
  std::size_t requests_for(const std::string& method, const std::string& key) const {
    const auto all = fake.requests();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const testkit::ObjectRequest& request) {
      return request.received.method == method && request.bucket == "bk1" && request.key == key;
    }));
  }

  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
  testkit::TempDir home;
  testkit::TempDir scratch;
  const fs::path work = scratch.path();
};

// The markers of a recursive download become folders, the marker of the
// source prefix the destination itself, and no marker's content is asked.
TEST_F(FolderMarkers, ARecursiveDownloadMakesTheirFoldersAndSucceeds) {
  const fs::path dest = work / "dl";
  const CliRun result = run({"cp", "zib://bk1/mk/", dest.string() + "/", "--recursive"});
  EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  EXPECT_TRUE(fs::is_directory(dest / "empty"));
  EXPECT_EQ(read_file_text(dest / "a.txt"), "alpha");
  EXPECT_EQ(read_file_text(dest / "deep" / "b.txt"), "beta");
  EXPECT_EQ(requests_for("GET", "mk/empty/") + requests_for("HEAD", "mk/empty/"), 0u);
  EXPECT_EQ(result.stderr_data.find("Not a directory"), std::string::npos) << result.stderr_data;
}

// A sync down with --delete meets the markers without failing, so its
// delete phase runs.
TEST_F(FolderMarkers, ASyncDownWithDeleteMakesTheirFoldersAndDeletes) {
  const fs::path dest = work / "dir";
  fs::create_directories(dest);
  testkit::write_file_text(dest / "stale.txt", "old");
  const CliRun result = run({"sync", "zib://bk1/mk/", dest.string(), "--delete", "--force", "--confirm", dest.string()});
  EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  EXPECT_TRUE(fs::is_directory(dest / "empty"));
  EXPECT_EQ(read_file_text(dest / "a.txt"), "alpha");
  EXPECT_FALSE(fs::exists(dest / "stale.txt"));
}

// A single copy of a marker makes the folder under "jov-zib cp mkdir"
// without a HEAD; a file in its place is a conflict.
TEST_F(FolderMarkers, ASingleCopyOfAMarkerMakesItsFolderWithoutARequest) {
  const fs::path dest = work / "dl8";
  const CliRun result = run({"cp", "zib://bk1/mk/", dest.string()});
  ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  EXPECT_TRUE(fs::is_directory(dest));
  const auto printed = nlohmann::json::parse(result.stdout_data);
  EXPECT_EQ(printed["command"], "jov-zib cp mkdir") << printed.dump();
  EXPECT_EQ(printed["data"]["local_action"], "mkdir") << printed.dump();
  EXPECT_EQ(printed["data"]["bytes_written"], 0) << printed.dump();
  EXPECT_EQ(requests_for("HEAD", "mk/") + requests_for("GET", "mk/"), 0u);

  const fs::path file = work / "plain";
  testkit::write_file_text(file, "mine");
  const CliRun refused = run({"cp", "zib://bk1/mk/", file.string()});
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.stderr_data.find("exists and is not a directory"), std::string::npos) << refused.stderr_data;
  EXPECT_EQ(read_file_text(file), "mine");
}

}  // namespace folder_markers_e2e
}  // namespace zib::jovzib::handler
