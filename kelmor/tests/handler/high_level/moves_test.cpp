// Moves and the deletion phase of sync against the shared fake drive
// service: a source is deleted only after a verified transfer and only
// while it is the version that was moved; links are never followed; and
// folders that still hold a kept entry are never deleted.
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"

#include <fstream>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/remote_move.hpp"
#include "kelmor/src/handler/high_level/sync_delete.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

// One instance with two spaces, so that a move can cross spaces without leaving its instance. The
// tests seed files straight into the model, run the move or the deletion phase through client(),
// and then read the model back, so what counts is the state left on the service and not only the
// returned report.
class HighLevelMoves : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    // Only i1 exists here. MoveRefusals also names i2, which needs no entry because that move is
    // refused before a request is sent.
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
    service.model().add_space("i1", "s2", "team");
  }


  // Asks the model instead of the client, so the answer does not depend on the code under test.
  bool has(const std::string& space, const std::string& path) {
    return service.model().file("i1", space, path).has_value();
  }

  // Default settings for the single-file moves. The recursive tests use the settings inside their
  // own DirectoryTransfer.
  handler_common::TransferSettings settings;
};

// A remote move has two steps: kelmor_remote_move copies the file and returns the etag it copied,
// and delete_moved_source takes that etag as the condition for the delete. The test puts a write
// between the two.
TEST_F(HighLevelMoves, MoveCopiesWithTheListedTagAndDeletesOnlyThatVersion) {
  service.model().put_file("i1", "s1", "a.txt", "first");
  auto moved = kelmor_remote_move(client(), "kelmor://i1/s1/a.txt", "kelmor://i1/s2/", settings);
  ASSERT_TRUE(moved.has_value()) << agent::fmt_cli_error(moved.error());
  EXPECT_EQ(moved->result["destination"], "kelmor://i1/s2/a.txt");
  EXPECT_EQ(service.model().file("i1", "s2", "a.txt")->content, "first");
  ASSERT_TRUE(moved->source_etag.has_value());
  // The source must still be in the model at this point, which shows that the copy step did not
  // delete it.
  EXPECT_EQ(*moved->source_etag, service.model().file("i1", "s1", "a.txt")->etag);

  // The source changes between the copy and the delete: it stays.
  service.model().put_file("i1", "s1", "a.txt", "second");
  // The etag passed in belongs to "first", while the file now holds "second". The delete must end
  // in a conflict, since otherwise content that was never copied would be lost.
  auto deleted = delete_moved_source(client(), "kelmor://i1/s1/a.txt", moved->source_etag);
  ASSERT_FALSE(deleted.has_value());
  EXPECT_EQ(deleted.error().variant(), agent::CliErrorVariant::Conflict);
  EXPECT_EQ(service.model().file("i1", "s1", "a.txt")->content, "second");
}

TEST_F(HighLevelMoves, UnconfirmedCopyIsAFailedMove) {
  service.model().put_file("i1", "s1", "a.txt", "data");
  // The reply is HTTP 200 but its body says Failed. The move has to judge the copy by the body,
  // because going by the status code alone would clear the way for deleting a source that has no
  // copy.
  service.on("POST", ".*:copy", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{200, {{"Content-Type", "application/json"}},
                                 R"({"CopyToFilePath":"a.txt","Status":"Failed"})"};
  });
  auto moved = kelmor_remote_move(client(), "kelmor://i1/s1/a.txt", "kelmor://i1/s2/a.txt", settings);
  ASSERT_FALSE(moved.has_value());
  EXPECT_NE(agent::fmt_cli_error(moved.error()).find("was not confirmed"), std::string::npos);
}

// Each case breaks one rule: no remote side, two different instances, a folder source without
// --recursive, and a local folder as the source of a single-file move.
TEST_F(HighLevelMoves, MoveRefusals) {
  struct Case {
    std::string source, destination, message;
  };
  // The last case needs a folder that really exists on disk, so that it is refused for being a
  // folder and not for being absent.
  write_file(dir.path() / "folder/x.txt", "x");
  const std::vector<Case> cases = {
      {"./a.txt", "./b.txt", "requires one side to be kelmor://"},
      {"kelmor://i1/s1/a.txt", "kelmor://i2/s1/a.txt", "same instance"},
      {"kelmor://i1/s1/dir/", "kelmor://i1/s2/", "requires --recursive"},
      {(dir.path() / "folder").string(), "kelmor://i1/s1/", "move source must be a file"},
  };
  for (const auto& c : cases) {
    auto moved = kelmor_remote_move(client(), c.source, c.destination, settings);
    ASSERT_FALSE(moved.has_value()) << c.source;
    EXPECT_NE(agent::fmt_cli_error(moved.error()).find(c.message), std::string::npos)
        << agent::fmt_cli_error(moved.error());
  }
  // All four cases must be decided from the arguments and the local disk, so that a refused move
  // leaves no trace on the service.
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(HighLevelMoves, DownloadMoveThatFailsItsCheckKeepsTheOldFile) {
  service.model().put_file("i1", "s1", "doc.txt", "fresh content");
  write_file(dir.path() / "doc.txt", "old");
  // Damages one download, so the bytes that arrive differ from the stored ones and the move has to
  // fail its check.
  service.model().corrupt_next_downloads(1);
  auto moved = kelmor_remote_move(client(), "kelmor://i1/s1/doc.txt", (dir.path() / "doc.txt").string(), settings);
  ASSERT_FALSE(moved.has_value());
  // Unverified content must not end up at the destination path, where it would have replaced the
  // only copy of the old file.
  EXPECT_EQ(read_file(dir.path() / "doc.txt"), "old");
}

TEST_F(HighLevelMoves, RecursiveUploadMoveSkipsLinksAndRemovesTheEmptiedTree) {
  const auto root = dir.path() / "tree";
  write_file(root / "a.txt", "a");
  write_file(root / "sub/b.txt", "b");
  write_file(dir.path() / "outside/keep.txt", "keep");
  // The link points to a folder beside the tree. If the move followed it, keep.txt would be
  // uploaded and then deleted from a place the user never asked to move.
  std::filesystem::create_directory_symlink(dir.path() / "outside", root / "link");
  DirectoryTransfer transfer;
  transfer.source = root.string();
  transfer.destination = "kelmor://i1/s1/moved/";
  auto report = kelmor_recursive_move(client(), transfer);
  ASSERT_TRUE(report.has_value()) << agent::fmt_cli_error(report.error());
  // The link was left out on purpose, so it must not count as a failure.
  EXPECT_EQ(report->failed(), 0u);
  EXPECT_TRUE(has("s1", "moved/a.txt"));
  EXPECT_TRUE(has("s1", "moved/sub/b.txt"));
  EXPECT_FALSE(has("s1", "moved/link/keep.txt"));
  EXPECT_EQ(read_file(dir.path() / "outside/keep.txt"), "keep");
  EXPECT_FALSE(std::filesystem::exists(root / "a.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(root / "link"));  // the link itself stays, so does its folder
}

TEST_F(HighLevelMoves, RecursiveDownloadMoveKeepsSourcesThatFailed) {
  service.model().put_file("i1", "s1", "src/a.txt", "a");
  service.model().put_file("i1", "s1", "src/b.txt", "b");
  // Only b.txt is made to fail. a.txt is served from the model as usual, so one run shows both
  // outcomes.
  service.on("GET", "/v1/instances/i1/spaces/s1/files/src/b.txt", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "broken", "x")};
  });
  DirectoryTransfer transfer;
  transfer.source = "kelmor://i1/s1/src/";
  transfer.destination = (dir.path() / "out").string();
  auto report = kelmor_recursive_move(client(), transfer);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->failed(), 1u);
  EXPECT_FALSE(has("s1", "src/a.txt"));
  // The failed download left no verified local copy, so the remote file is the only one and must
  // stay, although a.txt in the same folder was moved and deleted.
  EXPECT_TRUE(has("s1", "src/b.txt"));
  EXPECT_EQ(read_file(dir.path() / "out/a.txt"), "a");
  // No request path may contain /folders/: the move takes away files and leaves the remote folders
  // alone.
  for (const auto& request : service.requests()) EXPECT_EQ(request.path.find("/folders/"), std::string::npos);
}

// Expected outcome: d/x loses its only file and goes. d/y/z keeps deep.txt because that delete
// fails, so its parent d/y must stay as well. d/w stays because keep.log is kept.
TEST_F(HighLevelMoves, SyncDeletionsKeepFoldersHoldingKeptOrFailedEntries) {
  for (const char* path : {"d/x/old.txt", "d/y/old.txt", "d/y/z/deep.txt", "d/w/keep.log"}) {
    service.model().put_file("i1", "s1", path, "o");
  }
  for (const char* folder : {"d/x", "d/y", "d/y/z", "d/w"}) {
    ASSERT_TRUE(domain::create_folder(client(), domain::CreateFolderRequest{"i1", "s1", folder}).has_value());
  }
  service.on("DELETE", ".*/files/d/y/z/deep.txt", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "broken", "x")};
  });
  std::vector<ManifestItem> items;
  for (const char* file : {"d/x/old.txt", "d/y/old.txt", "d/y/z/deep.txt"}) {
    items.push_back(ManifestItem{"delete-extra", std::string("kelmor://i1/s1/") + file, std::nullopt, 0, {}, {}});
  }
  // The parent d/y/ is listed before its child d/y/z/, so the deletion phase cannot count on
  // receiving the deepest folders first.
  for (const char* folder : {"d/x/", "d/y/", "d/y/z/", "d/w/"}) {
    items.push_back(ManifestItem{"delete-extra-folder", std::string("kelmor://i1/s1/") + folder, std::nullopt, 0, {}, {}});
  }
  BatchReport report = new_batch_report("jov-kelmor sync", nullptr);
  // keep.log is not among the items, so the last argument is what tells the deletion phase that
  // d/w still holds something.
  auto deleted = run_sync_deletions(client(), items, 0, report, {"kelmor://i1/s1/d/w/keep.log"});
  EXPECT_EQ(deleted, 3u);  // two files and d/x
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "d/y"));
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "d/y/z"));
  EXPECT_TRUE(has("s1", "d/w/keep.log"));
  EXPECT_FALSE(service.model().has_folder("i1", "s1", "d/x"));
  // Only deep.txt counts as failed. The three folders that stay, d/y/z, d/y and d/w, are reported
  // as skipped, because no delete of them went wrong.
  EXPECT_EQ(report.failed(), 1u);
  EXPECT_EQ(report.skipped(), 3u);
}

}  // namespace
}  // namespace zib::kelmor::handler

namespace zib::kelmor::handler {
namespace {

// Two spaces in i1 allow a copy within one instance. i2 and its space exist as well, so a copy to
// them is refused for crossing instances and not for a missing target.
class RemoteFolderCopy : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_instance("i2", "other");
    service.model().add_space("i1", "s1", "docs");
    service.model().add_space("i1", "s2", "team");
    service.model().add_space("i2", "s9", "far");
  }
};

TEST_F(RemoteFolderCopy, CopiesTheTreeOnTheServiceAndHonoursNoClobber) {
  service.model().put_file("i1", "s1", "src/a.txt", "a");
  service.model().put_file("i1", "s1", "src/deep/b.txt", "b");
  service.model().put_file("i1", "s2", "dst/a.txt", "already there");
  DirectoryTransfer transfer;
  transfer.source = "kelmor://i1/s1/src/";
  transfer.destination = "kelmor://i1/s2/dst/";
  // dst/a.txt already exists, so a.txt is skipped, and only deep/b.txt is copied. That gives the
  // one success and one skip checked below.
  transfer.settings.overwrite_strategy = handler_common::OverwriteStrategy::NoClobber;
  auto report = run_directory_transfer(client(), transfer);
  ASSERT_TRUE(report.has_value()) << agent::fmt_cli_error(report.error());
  EXPECT_EQ(report->succeeded(), 1u);
  EXPECT_EQ(report->skipped(), 1u);
  EXPECT_EQ(service.model().file("i1", "s2", "dst/a.txt")->content, "already there");
  EXPECT_EQ(service.model().file("i1", "s2", "dst/deep/b.txt")->content, "b");
  for (const auto& request : service.requests()) {
    if (request.path.find(":copy") != std::string::npos) {
      // The copy carries the source's etag as a condition, which ties it to the version that was
      // listed. Comparing with b.txt alone is enough, because the skipped a.txt must not cause a
      // copy request.
      EXPECT_EQ(request.headers.get("x-fep-copy-source-if-match"), service.model().file("i1", "s1", "src/deep/b.txt")->etag);
    }
  }

  // The same transfer is used again with only the destination changed, so the other instance is
  // the reason for the refusal.
  transfer.destination = "kelmor://i2/s9/dst/";
  auto refused = run_directory_transfer(client(), transfer);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(agent::fmt_cli_error(refused.error()).find("same instance"), std::string::npos);
  // With two local paths there is no drive side to upload to, download from or copy on, so the
  // transfer is refused.
  transfer.source = "./a";
  transfer.destination = "./b";
  EXPECT_FALSE(run_directory_transfer(client(), transfer).has_value());
}

}  // namespace
}  // namespace zib::kelmor::handler
