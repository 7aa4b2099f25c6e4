/*
 * Exercises the local side of transfers in temporary folders: names for partial files, walking a
 * tree, pruning emptied folders, copying and logging. A rule shared by the walk, the prune and a
 * move's copy is that symbolic links are treated as entries of their own and not followed. The
 * copy tests reuse one options object and change it between calls, so the order of the steps
 * matters. Files made by an earlier copy are the starting state of a later one.
 */
#include "zib/src/handler/local/local_files.hpp"

#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "platform/fs/held_source_file.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::write_text;

namespace fs = std::filesystem;

TEST(LocalFiles, PartialPaths) {
  using handler_common::companion_folder;
  using handler_common::companion_prefix;
  EXPECT_EQ(companion_folder("/data/x.bin") / companion_prefix("/data/x.bin", kPartialNaming),
            "/data/x.bin.zib-partial-");
  // ".." is no usable file name, so "download" takes its place. The same happens below for a name
  // that is not valid UTF-8.
  EXPECT_EQ(companion_folder("/data/..") / companion_prefix("/data/..", kPartialNaming),
            "/data/../download.zib-partial-");
  EXPECT_EQ(companion_folder("/data/\xff") / companion_prefix("/data/\xff", kPartialNaming),
            "/data/download.zib-partial-");
}

TEST(LocalFiles, WalksSortByComponentsAndNeverFollowLinks) {
  testkit::TempDir dir;
  const auto root = dir / "r";
  write_text(root / "b/1", "");
  write_text(root / "a/2", "");
  write_text(root / "c", "");
  fs::create_directories(root / "empty");
  write_text(dir / "elsewhere/secret", "");
  fs::create_directory_symlink(dir / "elsewhere", root / "link");
  // This link points back at the root, so a walk that followed it would go round in a loop.
  fs::create_directory_symlink(root, root / "a/loop");

  const auto walked = walk_local_files(root);
  ASSERT_TRUE(walked);
  // Files come back in path order, not in the order they were created. The empty folder adds
  // nothing, and links are reported in a list of their own.
  EXPECT_EQ(walked->files, (std::vector<fs::path>{root / "a/2", root / "b/1", root / "c"}));
  EXPECT_EQ(walked->links, (std::vector<platform::LocalEntry>{{root / "a/loop", platform::LocalEntryKind::Link},
                                                                {root / "link", platform::LocalEntryKind::Link}}));
  // The root has to be a folder; a plain file is an error and not a list of one.
  EXPECT_FALSE(walk_local_files(root / "c"));
}

TEST(LocalFiles, PruneRemovesEmptiedFoldersButNeverFollowsLinks) {
  testkit::TempDir dir;
  const auto root = dir / "r";
  // a holds nothing but the empty b, so it can go only once b has been removed, which calls for
  // working from the inside out.
  fs::create_directories(root / "a/b");
  write_text(root / "c/f.txt", "");
  fs::create_directories(dir / "target/empty-inside");
  fs::create_directories(root / "l");
  fs::create_directory_symlink(dir / "target", root / "l/link");
  ASSERT_TRUE(prune_empty_local_dirs(root));
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_TRUE(fs::exists(root / "c/f.txt"));
  EXPECT_TRUE(fs::is_symlink(root / "l/link"));  // a link is an entry: its folder stays
  // The folder behind the link is empty too, and would be gone if pruning had passed through the
  // link.
  EXPECT_TRUE(fs::exists(dir / "target/empty-inside"));
  // A missing root counts as success, as there is nothing to prune.
  EXPECT_TRUE(prune_empty_local_dirs(dir / "missing"));

  ASSERT_TRUE(remove_file_if_exists(root / "l/link"));
  // symlink_status looks at the link itself. A plain exists would follow it and also report false
  // for a link whose target is gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "l/link")));
  EXPECT_TRUE(fs::exists(dir / "target/empty-inside"));
  // Removing a name that is already gone succeeds, so the call can be repeated.
  EXPECT_TRUE(remove_file_if_exists(root / "l/link"));
}

TEST(LocalFiles, CopyFollowsTheOverwriteStrategyAndReports) {
  testkit::TempDir dir;
  write_text(dir / "src", "data");
  write_text(dir / "existing", "old");
  // Equal times make the source not newer, so the Newer strategy has to skip the copy.
  fs::last_write_time(dir / "existing", fs::last_write_time(dir / "src"));
  agent::GlobalArgs args;
  std::ostringstream out;
  const OutputTarget target{out, {"jov-zib", "cp"}};
  LocalCopyOptions options;
  options.report_path = (dir / "report.csv").string();
  // Silences the printed result only: the skipped copy below still gets its row in the report
  // file.
  options.no_output = true;

  options.overwrite = handler_common::OverwriteStrategy::Newer;
  EXPECT_TRUE(copy_local_file(args, dir / "src", dir / "existing", options, target)->skipped);
  EXPECT_EQ(testkit::read_file_text(dir / "existing"), "old");

  options.overwrite = handler_common::OverwriteStrategy::NoClobber;
  // NoClobber allows this copy because the destination is free. The missing parent folders new/dir
  // are created on the way.
  const auto fresh = copy_local_file(args, dir / "src", dir / "new/dir/copy", options, target);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->skipped);
  EXPECT_EQ((*fresh->data)["source"], (dir / "src").string());
  EXPECT_EQ(testkit::read_file_text(dir / "new/dir/copy"), "data");

  options.overwrite = handler_common::OverwriteStrategy::Force;
  options.no_output = false;
  ASSERT_TRUE(copy_local_file(args, dir / "src", dir / "existing", options, target));
  EXPECT_EQ(testkit::read_file_text(dir / "existing"), "data");
  EXPECT_NE(out.str().find("destination"), std::string::npos) << out.str();
  // The report holds both the early skipped row and later succeeded ones, so each copy adds to the
  // file and does not start it afresh.
  const auto report = testkit::read_file_text(dir / "report.csv");
  EXPECT_NE(report.find(",local-copy," + (dir / "src").string() + "," +
                        (dir / "existing").string() + ",skipped,"),
            std::string::npos);
  EXPECT_NE(report.find(",succeeded,"), std::string::npos);
}

// A move's copy reads its source held open below the moved folder and
// names the file it read: a file put in its place after the copy is not
// that file, so the move's removal keeps it; a link is never read through.
TEST(LocalFiles, AMovesCopyNamesTheFileItReadAndReadsNoLink) {
  testkit::TempDir dir;
  write_text(dir / "src" / "moved.txt", "copied");
  write_text(dir / "outside.txt", "outside");
  fs::create_symlink(dir / "outside.txt", dir / "src" / "link.txt");
  agent::GlobalArgs args;
  std::ostringstream out;
  const OutputTarget target{out, {"jov-zib", "mv"}};
  LocalCopyOptions options;
  options.no_output = true;
  // Setting this folder makes the copy hold its source open beneath it and report which file it
  // read.
  options.read_beneath = dir / "src";

  const auto copied = copy_local_file(args, dir / "src" / "moved.txt", dir / "dst" / "moved.txt", options, target);
  ASSERT_TRUE(copied);
  ASSERT_TRUE(copied->sent_file.has_value());
  EXPECT_EQ(testkit::read_file_text(dir / "dst" / "moved.txt"), "copied");
  // The new file is written under another name and renamed into place. Both files exist at once
  // and so differ in identity, whereas writing over moved.txt would have kept the same file.
  write_text(dir / "fresh", "written after the copy");
  fs::rename(dir / "fresh", dir / "src" / "moved.txt");
  EXPECT_FALSE(platform::HeldSourceFile::remove_beneath_if_same(dir / "src", dir / "src" / "moved.txt",
                                                                copied->sent_file));
  EXPECT_EQ(testkit::read_file_text(dir / "src" / "moved.txt"), "written after the copy");

  const auto through_link = copy_local_file(args, dir / "src" / "link.txt", dir / "dst" / "link.txt", options, target);
  EXPECT_FALSE(through_link);
  // The refusal leaves no partly made destination behind.
  EXPECT_FALSE(fs::exists(dir / "dst" / "link.txt"));

  options.read_beneath.reset();
  const auto plain = copy_local_file(args, dir / "src" / "moved.txt", dir / "dst" / "plain.txt", options, target);
  ASSERT_TRUE(plain);
  // Without read_beneath no identity is recorded, so an ordinary copy gives a later removal
  // nothing to compare with.
  EXPECT_FALSE(plain->sent_file.has_value());
}

TEST(LocalFiles, VerboseLogOnlyWhenEnabled) {
  // Capturing covers both calls, and the exact comparison shows that the disabled one printed
  // nothing.
  testing::internal::CaptureStderr();
  verbose_log(false, "upload-part", "zib://b/k#1");
  verbose_log(true, "upload-part", "zib://b/k#2");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "progress operation=upload-part target=zib://b/k#2 status=done\n");
}

}  // namespace
}  // namespace zib::jovzib::handler
