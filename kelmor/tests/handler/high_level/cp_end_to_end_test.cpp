// `jov-kelmor-cli cp` as a child process against the shared fake drive
// service: a file up and back down, and a folder up, each verified.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"
#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

// Runs the real program for each step while the service and the temporary folder live on, so a
// later step can use what an earlier one stored.
class CpEndToEnd : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
  }

  // Callers pass only their own words: the subcommand goes in front and the JSON format at the
  // end. The key pair has to match the one DriveFixture registers.
  testkit::CliRun cp(std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.env = {{"KELMOR_ACCESS_KEY", "AKTEST"}, {"KELMOR_SECRET_KEY", "secret-key"},
                   {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
                   {"KELMOR_AUTH_MODE", "aksk"}, {"KELMOR_SECURITY_TOKEN", std::nullopt},
                   {"KELMOR_ACCESS_TOKEN", std::nullopt}, {"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt}};
    args.insert(args.begin(), "cp");
    args.push_back("-o");
    args.push_back("json");
    return testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), options);
  }
};

TEST_F(CpEndToEnd, FileUpAndDownAndFolderUp) {
  write_file(dir.path() / "note.txt", "hello drive");
  // The target ends in a slash, so the file keeps its own name below it and is stored as
  // notes/note.txt.
  auto up = cp({(dir.path() / "note.txt").string(), "kelmor://i1/s1/notes/"});
  ASSERT_EQ(up.exit_code, 0) << up.stdout_data << up.stderr_data;
  EXPECT_EQ(service.model().file("i1", "s1", "notes/note.txt")->content, "hello drive");

  // Downloads under a new name, so the comparison cannot read the file that was uploaded.
  auto down = cp({"kelmor://i1/s1/notes/note.txt", (dir.path() / "back.txt").string()});
  ASSERT_EQ(down.exit_code, 0) << down.stdout_data << down.stderr_data;
  EXPECT_EQ(read_file(dir.path() / "back.txt"), "hello drive");

  write_file(dir.path() / "tree/a.txt", "a");
  // The nested file shows that --recursive descends and keeps the relative path: it arrives as
  // tree/sub/b.txt.
  write_file(dir.path() / "tree/sub/b.txt", "b");
  auto folder = cp({"--recursive", (dir.path() / "tree").string(), "kelmor://i1/s1/tree/"});
  ASSERT_EQ(folder.exit_code, 0) << folder.stdout_data << folder.stderr_data;
  // With exceptions turned off, bad JSON gives a discarded value, which has to be ruled out before
  // indexing.
  auto envelope = nlohmann::json::parse(folder.stdout_data, nullptr, false);
  ASSERT_FALSE(envelope.is_discarded()) << folder.stdout_data;
  // Two files, a.txt and sub/b.txt; the folder sub is not counted.
  EXPECT_EQ(envelope["data"]["summary"]["succeeded"], 2);
  EXPECT_EQ(service.model().file("i1", "s1", "tree/sub/b.txt")->content, "b");
}

}  // namespace
}  // namespace zib::kelmor::handler
