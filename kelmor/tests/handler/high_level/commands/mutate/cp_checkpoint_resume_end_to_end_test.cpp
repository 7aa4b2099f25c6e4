// A checkpointed `cp --recursive` run again, through the built executable:
// the rerun finds the checkpoint of the first run however the destination
// folder was spelled and whether or not it existed then, skips what that
// run completed, and transfers again what the destination no longer holds.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

#include <atomic>
#include <map>

#include "kelmor/src/domain/operations/file_operations.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

class CpCheckpointResume : public testing::MutateCommands {
 protected:
  std::filesystem::path checkpoint_folder() const { return home() / ".zib/checkpoints/jov-kelmor"; }

  std::vector<std::filesystem::path> batch_checkpoint_files() const {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(checkpoint_folder(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("cp-") && !name.starts_with("cp-file-") && name.ends_with(".json")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // `jov-kelmor-cli cp {source} {destination} --recursive --checkpoint`
  // run in the test's folder, so relative destinations land there.
  testkit::CliRun checkpointed_cp(const std::string& source, const std::string& destination) {
    testkit::CliRunOptions options;
    options.env = cli_env();
    options.home = home();
    options.working_directory = dir.path();
    return testkit::run_cli(testkit::Executable::JovKelmorCli,
                            {"cp", source, destination, "--recursive", "--checkpoint", "--no-progress", "-o", "json"},
                            options);
  }

  static nlohmann::json summary_of(const testkit::CliRun& run) { return envelope(run)["data"]["summary"]; }

  static nlohmann::json summary(int succeeded, int skipped, int failed) {
    return nlohmann::json{
        {"failed", failed}, {"skipped", skipped}, {"succeeded", succeeded}, {"total", succeeded + skipped + failed}};
  }

  // While `refusing` is set, downloads of `path_regex` are refused (403,
  // which no retry repeats); then the service answers them again.
  void refuse_downloads_while_set(const std::string& path_regex) {
    service.on("GET", path_regex, [this](const testkit::RecordedRequest& request) {
      if (refusing) return testkit::FakeResponse{403, {}, testkit::drive_error_body("AccessDenied", "no", "x")};
      return service.model().handle(request);
    });
  }

  std::atomic<bool> refusing{true};
};

TEST_F(CpCheckpointResume, ADownloadIntoAFolderItCreatedResumesFromItsCheckpoint) {
  const std::map<std::string, std::string> files = {{"a.txt", "alpha"}, {"b.txt", "bravo"}, {"sub/c.txt", "charlie"}};
  for (const auto& [path, content] : files) service.model().put_file("i1", "s1", "docs/" + path, content);
  // Spellings of a destination folder that does not exist before the first
  // run and does before the second.
  for (const std::string destination : {"dl5/", "dl6/./", "dl7//"}) {
    SCOPED_TRACE(destination);
    std::filesystem::remove_all(checkpoint_folder());
    refusing = true;
    refuse_downloads_while_set(".*/files/docs/b.txt");

    auto first = checkpointed_cp("kelmor://i1/s1/docs", destination);
    ASSERT_EQ(first.exit_code, 1) << first.stdout_data << first.stderr_data;
    EXPECT_EQ(summary_of(first), summary(2, 0, 1));
    ASSERT_EQ(batch_checkpoint_files().size(), 1u);

    refusing = false;
    const std::size_t fetched_before = count_requests("GET", "/files/docs/a.txt");
    auto second = checkpointed_cp("kelmor://i1/s1/docs", destination);
    ASSERT_EQ(second.exit_code, 0) << second.stdout_data << second.stderr_data;
    EXPECT_EQ(summary_of(second), summary(1, 2, 0));
    EXPECT_EQ(count_requests("GET", "/files/docs/a.txt"), fetched_before) << "a.txt was fetched again";
    EXPECT_EQ(batch_checkpoint_files().size(), 1u);
    const std::filesystem::path folder = dir.path() / destination;
    for (const auto& [path, content] : files) EXPECT_EQ(read_file(folder / path), content) << path;
  }
}

TEST_F(CpCheckpointResume, ARerunTransfersAgainWhatTheDestinationNoLongerHolds) {
  const std::map<std::string, std::string> files = {{"a.txt", "alpha"}, {"b.txt", "bravo"}, {"sub/c.txt", "charlie"}};
  const auto up = dir.path() / "up";
  for (const auto& [path, content] : files) {
    service.model().put_file("i1", "s1", "bigup/" + path, content);
    write_file(up / path, content);
  }

  // Download: the whole destination folder is removed between the runs.
  auto first = checkpointed_cp("kelmor://i1/s1/bigup", "./dlk");
  ASSERT_EQ(first.exit_code, 0) << first.stdout_data << first.stderr_data;
  EXPECT_EQ(summary_of(first), summary(3, 0, 0));
  std::filesystem::remove_all(dir.path() / "dlk");
  auto restored = checkpointed_cp("kelmor://i1/s1/bigup", "./dlk");
  ASSERT_EQ(restored.exit_code, 0) << restored.stdout_data << restored.stderr_data;
  EXPECT_EQ(summary_of(restored), summary(3, 0, 0));
  for (const auto& [path, content] : files) EXPECT_EQ(read_file(dir.path() / "dlk" / path), content) << path;

  // Upload: one file removed at the destination, one replaced by another
  // of another size; the third stays as the first run left it.
  auto sent = checkpointed_cp(up.string(), "kelmor://i1/s2/up/");
  ASSERT_EQ(sent.exit_code, 0) << sent.stdout_data << sent.stderr_data;
  EXPECT_EQ(summary_of(sent), summary(3, 0, 0));
  ASSERT_TRUE(domain::delete_file(client(), domain::DeleteFileInput{"i1", "s2", "up/a.txt", std::nullopt}).has_value());
  service.model().put_file("i1", "s2", "up/sub/c.txt", "something else");
  auto resent = checkpointed_cp(up.string(), "kelmor://i1/s2/up/");
  ASSERT_EQ(resent.exit_code, 0) << resent.stdout_data << resent.stderr_data;
  EXPECT_EQ(summary_of(resent), summary(2, 1, 0));
  for (const auto& [path, content] : files) {
    auto stored = service.model().file("i1", "s2", "up/" + path);
    ASSERT_TRUE(stored.has_value()) << path;
    EXPECT_EQ(stored->content, content) << path;
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
