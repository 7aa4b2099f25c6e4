// Progress of the drive transfers: nothing is drawn when standard error is
// not a terminal, the transfer's result stays the same, and a bar on an
// injected target ends at its total in items, bytes or parts.
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"

#include <mutex>

#include "kelmor/src/handler/batch/checkpoint_paths.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "kelmor/src/handler/high_level/directory_plan.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/remote_move.hpp"
#include "kelmor/src/handler/high_level/sync_delete.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::write_file;

// A progress target that records what would be drawn.
struct CapturedDrawing {
  // Guards text, since a bar may be drawn from more than one transfer thread.
  std::mutex mutex;
  std::string text;

  // The write callback captures this, so the CapturedDrawing has to outlive the target and every
  // bar that draws on it. The tests declare it before the bar for that reason.
  handler_common::ProgressTarget target(bool terminal) {
    handler_common::ProgressTarget out;
    out.write = [this](std::string_view chunk) {
      std::lock_guard lock(mutex);
      text.append(chunk);
    };
    // A fixed width keeps the output independent of the terminal the tests run in.
    out.width = [] { return std::size_t{100}; };
    out.is_terminal = terminal;
    return out;
  }
  // Returns a copy made under the lock, so the caller never holds a reference to text that a
  // writer could still change.
  std::string drawn() {
    std::lock_guard lock(mutex);
    return text;
  }
};

class TransferProgress : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
  }

  // A folder transfer whose bar is kept for inspection.
  DirectoryTransfer observed_transfer(std::string source, std::string destination, CapturedDrawing& drawing,
                                      bool terminal, handler_common::ProgressHandle& bar) {
    // Only the display and the concurrency are preset. The callers add granularity, overwrite
    // strategy or command before they start the transfer.
    DirectoryTransfer transfer;
    transfer.source = std::move(source);
    transfer.destination = std::move(destination);
    transfer.settings.batch_concurrency = 2;
    transfer.display.progress = true;
    transfer.display.target = drawing.target(terminal);
    // The transfer starts its own bar, and this callback hands it out so that it can be read after
    // the transfer ends. The caller's handle is captured by reference and must live as long as the
    // transfer may call back.
    transfer.display.on_bar = [&bar](const handler_common::ProgressHandle& started) { bar = started; };
    return transfer;
  }
};

// For each unit the same three files are uploaded, uploaded again with everything skipped,
// downloaded, and copied on the service. The later steps need the files that the first upload put
// there.
TEST_F(TransferProgress, FolderTransfersTickTheirBarToItsTotal) {
  struct Case {
    const char* name;
    handler_common::ProgressGranularity granularity;
    std::uint64_t expected;
  };
  // Three files of 4, 10 and 0 bytes: 3 items, or 14 bytes. An upload
  // counts its bytes in either unit, and its files apart.
  const std::uint64_t upload_bytes = 14;
  const Case cases[] = {{"items", handler_common::ProgressGranularity::Part, 3},
                        {"bytes", handler_common::ProgressGranularity::Byte, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is part of the local and remote paths, so the second round does not meet files
    // from the first.
    const auto root = dir.path() / c.name;
    write_file(root / "a.txt", "aaaa");
    write_file(root / "sub/b.txt", "bbbbbbbbbb");
    write_file(root / "sub/empty.txt", "");
    const std::string remote = std::string("kelmor://i1/s1/") + c.name + "/";

    CapturedDrawing drawing;
    handler_common::ProgressHandle bar;
    auto up = observed_transfer(root.string(), remote, drawing, true, bar);
    up.settings.progress_granularity = c.granularity;
    auto uploaded = recursive_upload(client(), up);
    ASSERT_TRUE(uploaded.has_value());
    EXPECT_EQ(uploaded->succeeded(), 3u);
    ASSERT_TRUE(bar);
    // 4 + 10 + 0 = 14 in both rounds, even when the unit is items. The empty file adds no bytes,
    // so only the prefix "3/3" shows that it was handled.
    EXPECT_EQ(bar->length(), upload_bytes);
    EXPECT_EQ(bar->position(), upload_bytes);
    EXPECT_EQ(bar->prefix(), "3/3");
    EXPECT_TRUE(bar->is_finished());
    EXPECT_NE(drawing.drawn().find("\r\x1b[K"), std::string::npos);  // cleared at the end

    // The second run skips what is there: skipped items tick the bar too.
    handler_common::ProgressHandle again;
    auto rerun = observed_transfer(root.string(), remote, drawing, true, again);
    rerun.settings.progress_granularity = c.granularity;
    rerun.settings.overwrite_strategy = handler_common::OverwriteStrategy::NoClobber;
    auto skipped = recursive_upload(client(), rerun);
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(skipped->skipped(), 3u);
    ASSERT_TRUE(again);
    // Nothing is sent in this run, yet the bar must reach 14, or a rerun would look unfinished.
    EXPECT_EQ(again->position(), upload_bytes);
    EXPECT_EQ(again->prefix(), "3/3");

    handler_common::ProgressHandle down_bar;
    auto down = observed_transfer(remote, (dir.path() / (std::string(c.name) + "-down")).string(), drawing, true,
                                  down_bar);
    down.settings.progress_granularity = c.granularity;
    auto downloaded = recursive_download(client(), down);
    ASSERT_TRUE(downloaded.has_value());
    EXPECT_EQ(downloaded->succeeded(), 3u);
    ASSERT_TRUE(down_bar);
    // Unlike an upload, a download follows the chosen unit: 3 in the items round and 14 in the
    // bytes round.
    EXPECT_EQ(down_bar->position(), c.expected);
    EXPECT_EQ(down_bar->length(), c.expected);

    handler_common::ProgressHandle copy_bar;
    // The copy goes to a sibling prefix, copy-items/ next to items/, so the new files do not fall
    // under the source being listed.
    auto copy = observed_transfer(remote, std::string("kelmor://i1/s1/copy-") + c.name + "/", drawing, true,
                                  copy_bar);
    copy.settings.progress_granularity = c.granularity;
    auto copied = recursive_remote_copy(client(), copy);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->succeeded(), 3u);
    ASSERT_TRUE(copy_bar);
    EXPECT_EQ(copy_bar->position(), c.expected);
  }
}

// A bar of files counts them in part unit and fills by their bytes, so a
// large file done shows more of the work than a small one; in byte unit
// it counts the bytes.
TEST(FilesBar, CountsFilesAndFillsByTheirBytes) {
  struct Case {
    handler_common::ProgressGranularity unit;
    std::string drawn;
  };
  // The bar is 30 columns wide. 200 of 300 bytes fill 20 of them, followed by the arrow and 9
  // spaces. Filling by files would give only 10 columns for 1 of 3, so the Part case shows that
  // the label and the fill are counted separately.
  const std::vector<Case> cases = {
      {handler_common::ProgressGranularity::Part, "[" + std::string(20, '=') + ">" + std::string(9, ' ') + "] 1/3 ("},
      {handler_common::ProgressGranularity::Byte, "[" + std::string(20, '=') + ">" + std::string(9, ' ') + "] 200 B/300 B ("},
  };
  for (const Case& c : cases) {
    CapturedDrawing drawing;
    TransferDisplay display;
    display.progress = true;
    display.target = drawing.target(false);
    const auto bar = start_files_bar(display, "jov-kelmor sync download", 3, 300, c.unit);
    ASSERT_TRUE(bar);
    // One call stands for one finished file of 200 bytes. It moves the file count by 1 and the
    // byte fill by 200.
    advance_files_bar(bar, c.unit, 200);
    // The line is rendered directly, so the test can read it although the target is not a
    // terminal.
    const std::string line = bar->render_line(0, false);
    EXPECT_NE(line.find(c.drawn), std::string::npos) << line;
    handler_common::progress_finish_and_clear(bar);
  }
}

TEST_F(TransferProgress, NonTerminalTargetDrawsNothingAndChangesNoResult) {
  const auto root = dir.path() / "tree";
  write_file(root / "one.txt", "1");
  write_file(root / "two/three.txt", "333");

  // The reference run has no display options at all. The second run sends the same tree with a bar
  // on a non-terminal target, and both reports and stored contents must match.
  DirectoryTransfer plain;
  plain.source = root.string();
  plain.destination = "kelmor://i1/s1/plain/";
  auto without = recursive_upload(client(), plain);
  ASSERT_TRUE(without.has_value());

  CapturedDrawing drawing;
  handler_common::ProgressHandle bar;
  auto shown = observed_transfer(root.string(), "kelmor://i1/s1/shown/", drawing, false, bar);
  auto with = recursive_upload(client(), shown);
  ASSERT_TRUE(with.has_value());
  EXPECT_EQ(drawing.drawn(), "");
  EXPECT_EQ(with->succeeded(), without->succeeded());
  EXPECT_EQ(with->failed(), without->failed());
  EXPECT_EQ(with->items().size(), without->items().size());
  EXPECT_EQ(service.model().file("i1", "s1", "shown/two/three.txt")->content,
            service.model().file("i1", "s1", "plain/two/three.txt")->content);
  ASSERT_TRUE(bar);  // counted all the same: 4 bytes in 2 files
  EXPECT_EQ(bar->position(), 4u);
  EXPECT_EQ(bar->prefix(), "2/2");
}

TEST_F(TransferProgress, MultipartUploadTicksItsBytesInEitherUnit) {
  // Three parts: two of 16 MiB and a short last one.
  const std::uint64_t size = 2 * kDriveMultipartPartSize + 1000;
  write_file(dir.path() / "big.bin", std::string(size, 'x'));
  struct Case {
    const char* name;
    handler_common::ProgressGranularity granularity;
    std::uint64_t expected;
  };
  // Both rows expect the full byte size. An upload bar counts bytes in either unit, so the
  // position is never the part count of 3.
  const Case cases[] = {{"parts", handler_common::ProgressGranularity::Part, size},
                        {"bytes", handler_common::ProgressGranularity::Byte, size}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedDrawing drawing;
    UploadOptions options;
    options.settings.progress_granularity = c.granularity;
    // The bar is started here and passed in through the options, so the test keeps a handle to it
    // after the upload returns.
    options.progress = handler_common::start_progress(true, upload_bar_options("jov-kelmor cp upload", c.expected),
                                                      drawing.target(false));
    auto uploaded = kelmor_multipart_upload(client(), dir.path() / "big.bin",
                                            RemoteFileTarget{"i1", "s1", std::string("big-") + c.name}, size, options);
    ASSERT_TRUE(uploaded.has_value());
    EXPECT_EQ(uploaded->parts, 3u);
    EXPECT_EQ(options.progress->position(), c.expected);
    EXPECT_EQ(drawing.drawn(), "");
    // The stored size shows that the short last part was joined to the two full ones.
    EXPECT_EQ(service.model().file("i1", "s1", std::string("big-") + c.name)->content.size(), size);
  }
}

// The order of the three stages matters. The sync upload leaves the local files in place for the
// move, the move then deletes them, and the deletion stage works on what the sync uploaded.
TEST_F(TransferProgress, MoveAndSyncDrawTheirOwnBars) {
  const auto root = dir.path() / "moving";
  write_file(root / "a.txt", "a");
  write_file(root / "sub/b.txt", "b");

  // A sync transfer is labelled as the sync it is.
  CapturedDrawing sync_drawing;
  handler_common::ProgressHandle sync_bar;
  auto sync = observed_transfer(root.string(), "kelmor://i1/s1/synced/", sync_drawing, true, sync_bar);
  // The command is the first part of the label, and the direction is added to it: "jov-kelmor
  // sync" becomes "jov-kelmor sync upload".
  sync.command = "jov-kelmor sync";
  ASSERT_TRUE(recursive_upload(client(), sync).has_value());
  ASSERT_TRUE(sync_bar);
  EXPECT_EQ(sync_bar->position(), 2u);
  EXPECT_EQ(sync_bar->message(), "jov-kelmor sync upload");

  // A file-by-file move ticks its transfer and its source deletion.
  CapturedDrawing move_drawing;
  handler_common::ProgressHandle move_bar;
  auto move = observed_transfer(root.string(), "kelmor://i1/s1/moved/", move_drawing, true, move_bar);
  auto moved = kelmor_recursive_move(client(), move);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->failed(), 0u);
  ASSERT_TRUE(move_bar);
  // Two files of one byte each: the transfer adds 2 and the two source deletions add 2 more.
  // Without the second half the bar would be full before the sources are gone.
  EXPECT_EQ(move_bar->length(), 4u);
  EXPECT_EQ(move_bar->position(), 4u);
  EXPECT_TRUE(move_bar->is_finished());
  EXPECT_EQ(move_bar->message(), "jov-kelmor mv");
  EXPECT_NE(move_drawing.drawn().find("\r\x1b[K"), std::string::npos);  // cleared at the end

  // The deletions of a sync tick once per planned entry, kept or not.
  std::vector<ManifestItem> extras;
  for (const char* path : {"synced/a.txt", "synced/sub/b.txt"}) {
    extras.push_back(ManifestItem{"delete-extra", std::string("kelmor://i1/s1/") + path, std::nullopt, 0, {}, {}});
  }
  // The folder comes after the file inside it and is given without a trailing slash. Once
  // synced/sub/b.txt is deleted nothing is left in it, so it can go too.
  extras.push_back(ManifestItem{"delete-extra-folder", "kelmor://i1/s1/synced/sub", std::nullopt, 0, {}, {}});
  CapturedDrawing delete_drawing;
  auto bar = handler_common::start_progress(true, transfer_bar_options("jov-kelmor sync delete-extra", 3),
                                            delete_drawing.target(true));
  BatchReport report = new_batch_report("jov-kelmor sync", nullptr);
  // Two files and one folder are deleted, so the return value and the bar both reach 3, the total
  // the bar was started with.
  EXPECT_EQ(run_sync_deletions(client(), extras, 2, report, {}, bar), 3u);
  EXPECT_EQ(bar->position(), 3u);
}

}  // namespace
}  // namespace zib::kelmor::handler
