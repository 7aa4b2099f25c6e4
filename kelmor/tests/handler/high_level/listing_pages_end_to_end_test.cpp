// The page size of every folder listing a drive walker sends, through the
// built executable against the shared fake drive service: find, du, rm,
// sync, cp and mv walking a tree of three levels each ask for pages of
// 1000 entries, one folder level at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"
#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::write_file;

// A space holding t/a.txt, t/sub/b.txt and t/sub/deep/c.txt, a second
// space, and a local folder of one file, for one run.
struct Tree {
  Tree() {
    service.add_access_key("AKTEST", "secret-key");
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
    service.model().add_space("i1", "s2", "archive");  // a move between spaces walks the tree
    for (const char* path : {"t/a.txt", "t/sub/b.txt", "t/sub/deep/c.txt"}) {
      service.model().put_file("i1", "s1", path, path);
    }
    write_file(dir.path() / "local/x.txt", "x");
  }

  testkit::CliRun run(const std::vector<std::string>& args) {
    testkit::CliRunOptions options;
    options.home = dir.path() / "home";
    options.working_directory = dir.path();
    options.timeout = std::chrono::seconds(120);
    options.env = {{"KELMOR_ACCESS_KEY", "AKTEST"}, {"KELMOR_SECRET_KEY", "secret-key"},
                   {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
                   {"KELMOR_AUTH_MODE", "aksk"}, {"KELMOR_SECURITY_TOKEN", std::nullopt},
                   {"KELMOR_ACCESS_TOKEN", std::nullopt}, {"KELMOR_MAX_RETRY_COUNT", "0"},
                   {"ZIB_CONFIG_PATH", std::nullopt}, {"ZIB_CREDENTIALS_PATH", std::nullopt}};
    std::vector<std::string> full = args;
    full.push_back("-o");
    full.push_back("json");
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(full), options);
  }

  // The "limit" of every folder-level listing sent so far, "" when none.
  std::vector<std::string> level_listing_limits() const {
    std::vector<std::string> limits;
    for (const auto& request : service.requests()) {
      if (request.method != "GET" || !request.path.ends_with("/files")) continue;
      std::string limit, delimiter;
      for (const auto& [key, value] : request.params) {
        if (key == "limit") limit = value;
        if (key == "delimiter") delimiter = value;
      }
      if (delimiter == "/") limits.push_back(limit);
    }
    return limits;
  }

  testkit::FakeDriveService service;
  testkit::TempDir dir;
};

struct WalkCase {
  std::vector<std::string> args;
  // One-entry listings that only ask whether a folder exists.
  std::size_t probes = 0;
};

TEST(ListingPagesEndToEnd, EveryRecursiveWalkAsksForPagesOfAThousand) {
  const std::string tree = "kelmor://i1/s1/t/";
  const std::vector<WalkCase> cases = {
      {{"find", tree}},
      {{"du", tree}},
      {{"cp", tree, "./down/", "--recursive"}},
      {{"cp", tree, "./down/", "--recursive", "--no-manifest"}},
      {{"cp", tree, "kelmor://i1/s1/copy/", "--recursive"}},
      {{"cp", tree, "kelmor://i1/s1/copy/", "--recursive", "--no-manifest"}},
      {{"sync", tree, "./down/"}, 1},
      {{"sync", "./local/", tree, "--delete", "--force", "--confirm", tree}},
      {{"mv", tree, "kelmor://i1/s2/moved/", "--recursive", "--force", "--confirm", tree}},
      {{"mv", tree, "kelmor://i1/s2/moved/", "--recursive", "--no-manifest", "--force", "--confirm", tree}},
      {{"mv", tree, "./down/", "--recursive", "--no-manifest", "--force", "--confirm", tree}},
      {{"rm", tree, "--recursive", "--force", "--confirm", tree}},
  };
  for (const WalkCase& walk : cases) {
    std::string line = "jov-kelmor-cli";
    for (const auto& arg : walk.args) line += " " + arg;
    SCOPED_TRACE(line);
    Tree space;
    const testkit::CliRun result = space.run(walk.args);
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600) << result.stdout_data.substr(0, 600);
    const std::vector<std::string> limits = space.level_listing_limits();
    // The tree's three levels at least, each listed with the page size.
    EXPECT_GE(limits.size(), 3u + walk.probes);
    EXPECT_EQ(static_cast<std::size_t>(std::count(limits.begin(), limits.end(), "1")), walk.probes);
    for (const std::string& limit : limits) {
      if (limit != "1") {
        EXPECT_EQ(limit, "1000");
      }
    }
  }
}

// A folder of 1001 files is two pages: the second asked for with the
// first one's marker, and nothing else asked for that folder.
TEST(ListingPagesEndToEnd, AFolderOfMoreThanAPageIsListedOnceAPage) {
  Tree space;
  for (int i = 0; i < 1001; ++i) space.service.model().put_file("i1", "s1", "big/f" + std::to_string(i), "");
  const testkit::CliRun result = space.run({"find", "kelmor://i1/s1/big/"});
  ASSERT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600);
  std::vector<std::string> markers;
  for (const auto& request : space.service.requests()) {
    if (request.method != "GET" || !request.path.ends_with("/files")) continue;
    std::string marker = "(none)";
    for (const auto& [key, value] : request.params) {
      if (key == "marker") marker = value;
      if (key == "limit") {
        EXPECT_EQ(value, "1000");
      }
    }
    markers.push_back(marker);
  }
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0], "(none)");
  EXPECT_NE(markers[1], "(none)");
  EXPECT_NE(result.stdout_data.find("big/f1000"), std::string::npos) << result.stdout_data.substr(0, 300);
}

// A move from the drive with --no-manifest hands each file to the
// transfers as its page arrives: the copy of the first listed file reaches
// the service while the rest of the tree is still unlisted (the later
// listings wait for it, up to a generous deadline).
TEST(ListingPagesEndToEnd, AStreamedMoveStartsItsFirstFileBeforeTheTreeIsListed) {
  for (const std::string destination : {"kelmor://i1/s2/moved/", "./down/"}) {
    SCOPED_TRACE(destination);
    Tree space;
    space.service.model().use_fixed_page_size(1);
    const bool download = !destination.starts_with("kelmor://");
    auto first_started = std::make_shared<std::atomic<bool>>(false);
    auto waited_in_vain = std::make_shared<std::atomic<int>>(0);
    const std::string first_file = "/v1/instances/i1/spaces/s1/files/t/a\\.txt";
    space.service.on(download ? "GET" : "POST", download ? first_file : first_file + ":copy",
                     [&space, first_started](const testkit::RecordedRequest& request) {
                       first_started->store(true);
                       return space.service.model().handle(request);
                     });
    space.service.on("GET", "/v1/instances/i1/spaces/s1/files",
                     [&space, first_started, waited_in_vain](const testkit::RecordedRequest& request) {
                       bool first_page = true;
                       for (const auto& [key, value] : request.params) {
                         if (key == "marker") first_page = false;
                       }
                       if (!first_page && !testkit::wait_until([&] { return first_started->load(); },
                                                               std::chrono::seconds(20))) {
                         ++*waited_in_vain;
                       }
                       return space.service.model().handle(request);
                     });
    const testkit::CliRun result = space.run({"mv", "kelmor://i1/s1/t/", destination, "--recursive", "--no-manifest",
                                              "--force", "--confirm", "kelmor://i1/s1/t/"});
    ASSERT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600);
    EXPECT_TRUE(first_started->load());
    EXPECT_EQ(waited_in_vain->load(), 0) << "the whole tree was listed before the first file was moved";
    EXPECT_FALSE(space.service.model().file("i1", "s1", "t/sub/deep/c.txt").has_value());
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
