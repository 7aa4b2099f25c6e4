// `jov-kelmor sync` through the built executable: up and down with
// --delete, the synced folder of --include-parent, filters that keep
// entries, and a failed item that stops every deletion.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

#include "kelmor/src/domain/operations/file_operations.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

// Each test fills the fake drive's model and a local folder, runs one or more syncs, then compares
// the exit code and the JSON envelope with what the model and the disk hold afterwards. The model
// is shared state: a later sync in the same test starts from what the earlier one left. Failures
// are staged by replacing the service's answer for one method and path pattern, which must happen
// before the sync that should meet it.
class SyncEndToEnd : public testing::MutateCommands {
 protected:
  // --delete passes the guard with --force and the destination as typed.
  testkit::CliRun sync(const std::string& source, const std::string& destination,
                       std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"sync", source, destination};
    args.insert(args.end(), options.begin(), options.end());
    // Only a run that deletes gets the two extra options, so a plain sync is started with just
    // what the test passed. The confirmation repeats the destination string unchanged, whether it
    // is a drive address or a local path.
    if (std::find(options.begin(), options.end(), "--delete") != options.end()) {
      args.insert(args.end(), {"--force", "--confirm", destination});
    }
    return run(std::move(args));
  }

  // Gives each seeded file the content "old " plus its path, so a later check can tell an
  // untouched or copied file from a newly uploaded one: src/a.txt holds "old src/a.txt". Files go
  // straight into the model, while folders are created through the client. A path listed only
  // under files has no folder created on its own, which some tests rely on. A failed assertion
  // here ends this helper, not the calling test.
  void seed_drive(const std::string& space, std::initializer_list<const char*> files,
                  std::initializer_list<const char*> folders) {
    for (const char* path : files) service.model().put_file("i1", space, path, std::string("old ") + path);
    for (const char* folder : folders) {
      ASSERT_TRUE(domain::create_folder(client(), domain::CreateFolderRequest{"i1", space, folder}).has_value());
    }
  }
};

// Five files and three folders are seeded under dst. index.html is overwritten, keep.log is
// shielded by the exclude pattern and dst itself stays, which leaves three files and two folders
// to delete.
TEST_F(SyncEndToEnd, UploadWithDeleteRemovesExtrasButNotFilteredEntries) {
  const auto local = dir.path() / "site";
  write_file(local / "index.html", "new index");
  write_file(local / "css/main.css", "body{}");
  seed_drive("s1", {"dst/index.html", "dst/old.txt", "dst/gone/x.txt", "dst/gone/deeper/y.txt", "dst/keep.log"},
             {"dst", "dst/gone", "dst/gone/deeper"});
  const auto manifest = dir.path() / "sync-manifest.csv";
  auto result = sync(local.string(), "kelmor://i1/s1/dst/",
                     {"--delete", "--exclude", "*.log", "--manifest-path", manifest.string()});
  ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  auto data = envelope(result)["data"];
  EXPECT_EQ(data["operation"], "sync");
  EXPECT_EQ(data["delete"], true);
  EXPECT_EQ(data["deleted"], 5);  // old.txt, two files below gone/, then deeper/ and gone/
  EXPECT_EQ(data["status"], "succeeded");
  EXPECT_EQ(service.model().file("i1", "s1", "dst/index.html")->content, "new index");
  EXPECT_EQ(service.model().file("i1", "s1", "dst/css/main.css")->content, "body{}");
  EXPECT_TRUE(has("s1", "dst/keep.log"));
  EXPECT_FALSE(has("s1", "dst/old.txt"));
  EXPECT_FALSE(service.model().has_folder("i1", "s1", "dst/gone"));
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "dst"));

  // Planned uploads, then the deletions deepest first.
  auto entries = csv_rows(manifest);
  // Eight rows are the header, two uploads and five deletions. A folder's row has to follow the
  // rows of what it holds: y.txt, then deeper, and gone last. Rows 5 and 6 are not checked, so the
  // order of x.txt and old.txt is left open.
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[1][1], "upload");
  EXPECT_EQ(entries[3][1], "delete-extra");
  EXPECT_EQ(entries[3][2], "kelmor://i1/s1/dst/gone/deeper/y.txt");
  EXPECT_EQ(entries[4][1], "delete-extra-folder");
  EXPECT_EQ(entries[4][2], "kelmor://i1/s1/dst/gone/deeper");
  EXPECT_EQ(entries[7][1], "delete-extra-folder");
  EXPECT_EQ(entries[7][2], "kelmor://i1/s1/dst/gone");

  // A second run with no-clobber transfers nothing and finds nothing extra.
  auto again = sync(local.string(), "kelmor://i1/s1/dst/", {"--delete", "--exclude", "*.log", "--overwrite-strategy", "no-clobber"});
  ASSERT_EQ(again.exit_code, 0) << again.stdout_data << again.stderr_data;
  auto second = envelope(again)["data"];
  // If the excluded keep.log were counted as an extra on the destination side, this would be 1.
  EXPECT_EQ(second["deleted"], 0);
  // Both local files already exist at the destination, so no-clobber turns the two uploads into
  // two skips.
  EXPECT_EQ(second["summary"], (nlohmann::json{{"failed", 0}, {"skipped", 2}, {"succeeded", 0}, {"total", 2}}));
}

// With the parent included, photos/ is synced to site/photos/, so extras are looked for there and
// not in site/. A comparison rooted at site/ would also take index.html and about/ for extras and
// delete them.
TEST_F(SyncEndToEnd, IncludeParentComparesOnlyTheSyncedFolder) {
  const auto local = dir.path() / "photos";
  write_file(local / "p.jpg", "picture");
  seed_drive("s1", {"site/index.html", "site/about/me.html", "site/photos/old.jpg"},
             {"site", "site/about", "site/photos"});
  auto result = sync(local.string(), "kelmor://i1/s1/site/", {"--delete", "--include-parent"});
  ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  EXPECT_EQ(envelope(result)["data"]["deleted"], 1);
  EXPECT_EQ(service.model().file("i1", "s1", "site/photos/p.jpg")->content, "picture");
  EXPECT_FALSE(has("s1", "site/photos/old.jpg"));
  EXPECT_TRUE(has("s1", "site/index.html"));
  EXPECT_TRUE(has("s1", "site/about/me.html"));
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "site/about"));
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "site/photos"));
}

// The same narrowing for a download and for a copy between spaces: album/ lands in out/album and
// in site/album, and the neighbours sibling.txt and other.txt have no counterpart in the source
// yet must survive.
TEST_F(SyncEndToEnd, IncludeParentKeepsSiblingsDownAndAcrossSpaces) {
  seed_drive("s1", {"album/p.jpg"}, {});
  seed_drive("s2", {"site/album/old.jpg", "site/other.txt"}, {"site", "site/album"});
  const auto local = dir.path() / "out";
  write_file(local / "album/old.jpg", "o");
  write_file(local / "sibling.txt", "s");

  auto down = sync("kelmor://i1/s1/album/", local.string(), {"--delete", "--include-parent"});
  ASSERT_EQ(down.exit_code, 0) << down.stdout_data << down.stderr_data;
  EXPECT_EQ(envelope(down)["data"]["deleted"], 1);
  EXPECT_EQ(read_file(local / "album/p.jpg"), "old album/p.jpg");
  EXPECT_FALSE(std::filesystem::exists(local / "album/old.jpg"));
  EXPECT_EQ(read_file(local / "sibling.txt"), "s");

  // The source is read again from s1, which the download before it left unchanged.
  auto across = sync("kelmor://i1/s1/album/", "kelmor://i1/s2/site/", {"--delete", "--include-parent"});
  ASSERT_EQ(across.exit_code, 0) << across.stdout_data << across.stderr_data;
  EXPECT_EQ(envelope(across)["data"]["deleted"], 1);
  EXPECT_TRUE(service.model().file("i1", "s2", "site/album/p.jpg").has_value());
  EXPECT_FALSE(service.model().file("i1", "s2", "site/album/old.jpg").has_value());
  EXPECT_TRUE(service.model().file("i1", "s2", "site/other.txt").has_value());
}

TEST_F(SyncEndToEnd, DownloadWithDeleteRemovesLocalFilesOnly) {
  seed_drive("s1", {"src/a.txt", "src/sub/b.txt"}, {});
  const auto local = dir.path() / "mirror";
  write_file(local / "extra.txt", "x");
  write_file(local / "sub/extra2.txt", "y");
  std::filesystem::create_directories(local / "empty");
  auto result = sync("kelmor://i1/s1/src/", local.string(), {"--delete"});
  ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  // Two extra files are counted. The empty local folder is neither removed nor counted, unlike
  // extra folders on the drive, which an upload with --delete removes and counts.
  EXPECT_EQ(envelope(result)["data"]["deleted"], 2);
  EXPECT_EQ(read_file(local / "a.txt"), "old src/a.txt");
  EXPECT_EQ(read_file(local / "sub/b.txt"), "old src/sub/b.txt");
  EXPECT_FALSE(std::filesystem::exists(local / "extra.txt"));
  EXPECT_FALSE(std::filesystem::exists(local / "sub/extra2.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(local / "empty"));

  // Into a folder that does not exist yet: nothing to delete, no error.
  // Without a manifest the plan is kept nowhere.
  auto fresh = sync("kelmor://i1/s1/src/", (dir.path() / "fresh").string(), {"--delete", "--no-manifest"});
  ASSERT_EQ(fresh.exit_code, 0) << fresh.stdout_data << fresh.stderr_data;
  EXPECT_EQ(envelope(fresh)["data"]["deleted"], 0);
  EXPECT_TRUE(envelope(fresh)["data"]["manifest_path"].is_null());
  EXPECT_EQ(read_file(dir.path() / "fresh/sub/b.txt"), "old src/sub/b.txt");
}

// The first sync has one upload answered with a 500, the other two check which drive destinations
// are accepted.
TEST_F(SyncEndToEnd, FailedItemSkipsEveryDeletionAndRemoteSyncKeepsToOneInstance) {
  const auto local = dir.path() / "up";
  write_file(local / "good.txt", "g");
  write_file(local / "bad.txt", "b");
  seed_drive("s1", {"dst/extra.txt"}, {"dst"});
  service.on("POST", ".*/files/dst/bad.txt", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "broken", "x")};
  });
  auto result = sync(local.string(), "kelmor://i1/s1/dst/", {"--delete"});
  EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
  auto data = envelope(result)["data"];
  EXPECT_EQ(data["status"], "partial_failure");
  EXPECT_EQ(data["deleted"], 0);
  // The total of 3 is two uploads and one planned deletion: good.txt succeeded, bad.txt failed,
  // and the deletion of extra.txt is reported as skipped.
  EXPECT_EQ(data["summary"], (nlohmann::json{{"failed", 1}, {"skipped", 1}, {"succeeded", 1}, {"total", 3}}));
  EXPECT_TRUE(has("s1", "dst/extra.txt"));
  // Checked on the requests as well, since the file's presence alone would not show that no
  // deletion was tried.
  EXPECT_EQ(count_requests("DELETE", "/"), 0u);

  seed_drive("s1", {"from/a.txt"}, {});
  auto across = sync("kelmor://i1/s1/from/", "kelmor://i2/s9/to/", {"--delete"});
  EXPECT_EQ(across.exit_code, 6) << across.stdout_data << across.stderr_data;
  EXPECT_NE(across.stderr_data.find("same instance"), std::string::npos) << across.stderr_data;

  // Another space of the same instance is accepted, so the refusal above depends on the instance
  // and not on the space.
  auto within = sync("kelmor://i1/s1/from/", "kelmor://i1/s2/to/", {"--delete"});
  ASSERT_EQ(within.exit_code, 0) << within.stdout_data << within.stderr_data;
  EXPECT_EQ(service.model().file("i1", "s2", "to/a.txt")->content, "old from/a.txt");
}

// A sync in which every item failed is a failed command: its envelope says
// so, and the report it wrote names the failures.
TEST_F(SyncEndToEnd, EveryItemFailedIsAFailureEnvelope) {
  const auto local = dir.path() / "all-bad";
  write_file(local / "one.txt", "1");
  write_file(local / "two.txt", "2");
  seed_drive("s1", {}, {"dst"});
  service.on("POST", ".*/files/dst/.*", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "broken", "x")};
  });
  const auto report = dir.path() / "all-bad.csv";
  auto result = sync(local.string(), "kelmor://i1/s1/dst/", {"--report-path", report.string()});
  EXPECT_NE(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  EXPECT_EQ(result.stdout_data.find("\"success\": true"), std::string::npos) << result.stdout_data;
  // One warning line per failed item comes first, then the envelope.
  const std::size_t envelope_at = result.stderr_data.find("\n{");
  // Must stop the test when no envelope is found: npos + 1 wraps to 0, and the parse below would
  // then start at the warnings.
  ASSERT_NE(envelope_at, std::string::npos) << result.stderr_data;
  EXPECT_EQ(result.stderr_data.substr(0, envelope_at).find("warn: upload failed source="), 0u) << result.stderr_data;
  // The match begins at the line break, so one is added to start at the brace. With exceptions
  // turned off, malformed JSON gives a discarded value, which the next assertion reports along
  // with the text.
  auto failed = nlohmann::json::parse(result.stderr_data.substr(envelope_at + 1), nullptr, false);
  ASSERT_TRUE(failed.is_object()) << result.stderr_data;
  EXPECT_EQ(failed["success"], false);
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_NE(failed["error"]["message"].get<std::string>().find(report.string()), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(report));
}

// A mistyped drive source is a missing folder: the command fails as not
// found before it transfers or deletes anything, in either direction. A
// folder that holds files but was never created on its own still syncs.
TEST_F(SyncEndToEnd, AMissingSourceFolderFailsBeforeAnythingIsDeleted) {
  seed_drive("s1", {"synctest/a.txt"}, {});
  seed_drive("s2", {"dst/kept.txt"}, {"dst"});
  const auto local = dir.path() / "target";
  write_file(local / "mine.txt", "precious");

  // One download and one copy between spaces, both from a source whose last letters are swapped.
  for (const std::string& destination : {local.string(), std::string("kelmor://i1/s2/dst/")}) {
    auto result = sync("kelmor://i1/s1/synctets", destination, {"--delete"});
    EXPECT_EQ(result.exit_code, 4) << destination << result.stdout_data << result.stderr_data;
    EXPECT_EQ(result.stdout_data.find("succeeded"), std::string::npos) << result.stdout_data;
    EXPECT_NE(result.stderr_data.find("source folder kelmor://i1/s1/synctets does not exist"), std::string::npos)
        << result.stderr_data;
  }
  // Were the missing source treated as an empty folder, everything at the destination would count
  // as extra, and this file would be deleted.
  EXPECT_EQ(read_file(local / "mine.txt"), "precious");
  EXPECT_TRUE(service.model().file("i1", "s2", "dst/kept.txt").has_value());
  EXPECT_EQ(count_requests("DELETE", "/"), 0u);

  auto spelled = sync("kelmor://i1/s1/synctest", local.string(), {"--delete"});
  ASSERT_EQ(spelled.exit_code, 0) << spelled.stdout_data << spelled.stderr_data;
  EXPECT_EQ(read_file(local / "a.txt"), "old synctest/a.txt");
  // With the source spelt correctly the same file is an ordinary extra and goes, so it was the
  // missing source that protected it before.
  EXPECT_FALSE(std::filesystem::exists(local / "mine.txt"));
}

// A deletion may only remove the version that the sync found when it compared the two sides.
TEST_F(SyncEndToEnd, AnExtraRewrittenBeforeItsDeleteStays) {
  const auto local = dir.path() / "up";
  write_file(local / "a.txt", "a");
  seed_drive("s1", {"dst/extra.txt", "dst/gone.txt"}, {"dst"});
  // Someone writes a new version of the extra just before it is deleted.
  service.on("DELETE", ".*/files/dst/extra.txt", [this](const testkit::RecordedRequest& request) {
    // The new version has to be in place before the model handles the request, so that the
    // deletion meets a file changed since it was listed.
    service.model().put_file("i1", "s1", "dst/extra.txt", "new work");
    return service.model().handle(request);
  });
  auto result = sync(local.string(), "kelmor://i1/s1/dst/", {"--delete"});
  EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
  auto data = envelope(result)["data"];
  // Only gone.txt is counted. The failed deletion of extra.txt makes the command exit with 1 but
  // does not keep the other extra from being removed, whereas a failed upload stops all deletions.
  EXPECT_EQ(data["deleted"], 1);
  EXPECT_EQ(data["summary"]["failed"], 1);
  EXPECT_EQ(service.model().file("i1", "s1", "dst/extra.txt")->content, "new work");
  EXPECT_FALSE(has("s1", "dst/gone.txt"));
}

}  // namespace
}  // namespace zib::kelmor::handler
