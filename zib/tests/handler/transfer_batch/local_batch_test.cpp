/*
 * Runs local copy, move and sync batches on real files in a temporary directory and checks what
 * each run leaves behind. A test builds a source tree, and often a destination tree, in one Batch,
 * fills the argument struct, and passes both to the batch function together with b.io(). Results
 * are judged by the returned value, the files on disk, and the summary, report or manifest text.
 * An error result means the run was refused, while a value of 1 means it ran and some step failed.
 */
#include "zib/src/handler/transfer_batch/local_batch.hpp"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::count;

namespace fs = std::filesystem;

// The object returned by io() refers to out and in, so the Batch must outlive every run that uses
// it. Output from several runs on one Batch adds up in out, so a search there can match text from
// an earlier run.
struct Batch {
  testkit::TempDir dir;
  std::ostringstream out;
  std::istringstream in;
  agent::GlobalArgs args;
  ZibRuntime runtime;

  // The in stream is empty, so anything that reads an answer from it gets end of input at once and
  // the tests cannot hang on a prompt.
  LocalBatchIo io() {
    return {OutputTarget{out, {"jov-zib"}}, handler_common::ConfirmConsole{&in, &out, false, false}};
  }
  fs::path operator/(std::string_view name) const { return dir / std::string(name); }
  void write(std::string_view name, std::string_view text) {
    // The parent folders are made first because opening a file for writing does not create them,
    // and tests name nested files such as "src/deep/er/b.txt" directly.
    fs::create_directories((*this / name).parent_path());
    testkit::write_file_text(*this / name, text);
  }
  std::string read(std::string_view name) const { return testkit::read_file_text(*this / name); }
  // This reads the fixed name report.csv, so it only suits tests that pass exactly that path as
  // the report.
  std::string report() const { return testkit::read_file_text(*this / "report.csv"); }
};

TEST(LocalBatch, CopyTreeWithNoClobberAndFilter) {
  Batch b;
  b.write("src/a.txt", "a");
  b.write("src/sub/b.txt", "bb");
  b.write("src/skip.log", "x");
  b.write("dst/a.txt", "old");
  cli::CpArgs cp;
  cp.source = (b / "src").string();
  cp.destination = (b / "dst").string();
  cp.no_clobber = true;
  // The filter drops skip.log before anything is counted. Of the three source files, a.txt is
  // skipped because the destination has it and sub/b.txt is copied, which gives one skipped, one
  // succeeded and two rows.
  cp.exclude = ".log";
  const std::optional<std::string> report = (b / "report.csv").string();
  const std::optional<std::string> manifest = (b / "manifest.csv").string();
  auto code = run_local_copy_batch(b.args, b.runtime, cp, report, manifest, b.io());
  ASSERT_TRUE(code) << *code.error().text();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(b.read("dst/a.txt"), "old");
  EXPECT_EQ(b.read("dst/sub/b.txt"), "bb");
  EXPECT_FALSE(fs::exists(b / "dst/skip.log"));
  EXPECT_NE(b.out.str().find("\"skipped\": 1"), std::string::npos) << b.out.str();
  EXPECT_NE(b.out.str().find("\"succeeded\": 1"), std::string::npos) << b.out.str();
  // A skipped file still gets its row, so the report and the manifest both show two copies
  // although only one file was written.
  EXPECT_EQ(count(b.report(), ",local-copy,"), 2u) << b.report();
  EXPECT_EQ(count(testkit::read_file_text(*manifest), ",local-copy,"), 2u);
}

TEST(LocalBatch, CopyRefusals) {
  Batch b;
  b.write("src/a.txt", "a");
  b.write("file.txt", "f");
  cli::CpArgs cp;
  cp.source = (b / "file.txt").string();
  cp.destination = (b / "dst").string();
  auto not_dir = run_local_copy_batch(b.args, b.runtime, cp, {}, {}, b.io());
  ASSERT_FALSE(not_dir);
  EXPECT_EQ(*not_dir.error().text(),
            "recursive source '" + cp.source + "' must be a local directory or zib:// prefix");

  cp.source = (b / "src").string();
  // Copying a tree into itself would let the walk meet its own output. The check has to come
  // before any folder is created, which is why src/inner must not exist afterwards.
  cp.destination = (b / "src/inner").string();
  EXPECT_FALSE(run_local_copy_batch(b.args, b.runtime, cp, {}, {}, b.io()));
  EXPECT_FALSE(fs::exists(b / "src/inner"));

  cp.destination = (b / "src/../dst").string();  // a ".." step without --force
  // The path resolves to a plain sibling of src that overlaps nothing, so this refusal comes from
  // the ".." in the spelling alone.
  auto guarded = run_local_copy_batch(b.args, b.runtime, cp, {}, {}, b.io());
  ASSERT_FALSE(guarded);
  EXPECT_NE(guarded.error().text()->find("requires --force and --confirm"), std::string::npos);
  EXPECT_FALSE(fs::exists(b / "dst"));
}

TEST(LocalBatch, SameFileIsNeverTruncated) {
  Batch b;
  b.write("a.txt", "keep me");
  LocalCopyOptions options;
  options.no_output = true;
  // The two paths differ as text but name one file. Opening the destination for writing would
  // empty the source before it is read, so the comparison must look at the files and not at the
  // strings.
  const auto copied = copy_local_file(b.args, b / "a.txt", b / "./a.txt", options, b.io().output);
  ASSERT_FALSE(copied);
  EXPECT_NE(copied.error().text()->find("same file"), std::string::npos);
  EXPECT_EQ(b.read("a.txt"), "keep me");
}

TEST(LocalBatch, MoveTreeRemovesEmptiedFolders) {
  Batch b;
  b.write("src/a.txt", "a");
  b.write("src/deep/er/b.txt", "b");
  cli::MvArgs mv;
  mv.source = (b / "src").string();
  mv.destination = (b / "dst").string();
  auto code = run_local_move_batch(b.args, b.runtime, mv, (b / "report.csv").string(), {}, b.io());
  ASSERT_TRUE(code) << *code.error().text();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(b.read("dst/deep/er/b.txt"), "b");
  // The emptied folders deep/er and deep go, and so does the source root itself.
  EXPECT_FALSE(fs::exists(b / "src"));
  EXPECT_EQ(count(b.report(), ",delete-source,"), 2u);
  // Each of the two files has a copy row and a delete-source row, so four rows succeed. Removing
  // the emptied folders adds no succeeded row of its own.
  EXPECT_EQ(count(b.report(), ",succeeded,"), 4u) << b.report();
}

TEST(LocalBatch, MoveKeepsEverySourceWhenACopyFails) {
  Batch b;
  b.write("src/a.txt", "a");
  b.write("src/b.txt", "b");
  fs::create_directories(b / "dst/b.txt/blocker");  // a folder where a file must go
  cli::MvArgs mv;
  mv.source = (b / "src").string();
  mv.destination = (b / "dst").string();
  auto code = run_local_move_batch(b.args, b.runtime, mv, (b / "report.csv").string(), {}, b.io());
  ASSERT_TRUE(code);
  // A failed item does not turn the whole run into an error: the result holds a value, and that
  // value is the exit code 1.
  EXPECT_EQ(*code, 1);
  // Nothing blocks the copy of a.txt, yet its source stays too. One failed copy holds back the
  // deletes of the whole batch, not just its own.
  EXPECT_EQ(b.read("src/a.txt"), "a");
  EXPECT_EQ(b.read("src/b.txt"), "b");
  EXPECT_EQ(count(b.report(), ",delete-source,"), 2u);
  // Both deletes are still reported, as skipped, so the report accounts for each planned step.
  EXPECT_EQ(count(b.report(), ",skipped,"), 2u) << b.report();
  EXPECT_NE(b.out.str().find("partial_failure"), std::string::npos);
}

TEST(LocalBatch, MoveWithNoClobberKeepsSkippedSources) {
  Batch b;
  b.write("src/keep/a.txt", "new");
  b.write("src/go.txt", "g");
  b.write("dst/keep/a.txt", "old");
  cli::MvArgs mv;
  mv.source = (b / "src").string();
  mv.destination = (b / "dst").string();
  mv.overwrite_strategy = cli::OverwriteStrategy::NoClobber;
  auto code = run_local_move_batch(b.args, b.runtime, mv, {}, {}, b.io());
  ASSERT_TRUE(code);
  // Skipping an existing destination is not a failure, so the exit code stays 0.
  EXPECT_EQ(*code, 0);
  // The destination still holds "old", so deleting this source would lose the only copy of "new".
  EXPECT_EQ(b.read("src/keep/a.txt"), "new");
  EXPECT_EQ(b.read("dst/keep/a.txt"), "old");
  EXPECT_FALSE(fs::exists(b / "src/go.txt"));
  EXPECT_EQ(b.read("dst/go.txt"), "g");
}

TEST(LocalBatch, MoveOntoItselfIsRefused) {
  Batch b;
  b.write("src/a.txt", "a");
  cli::MvArgs mv;
  mv.source = (b / "src").string();
  // The trailing slash makes the two strings differ while they name the same folder, so a plain
  // text comparison would miss this case.
  mv.destination = (b / "src/").string();
  EXPECT_FALSE(run_local_move_batch(b.args, b.runtime, mv, {}, {}, b.io()));
  EXPECT_EQ(b.read("src/a.txt"), "a");
}

// Only the two paths are set; deletion, filters and exact timestamps keep their defaults until a
// test changes them.
cli::SyncArgs sync_args(const Batch& b) {
  cli::SyncArgs sync;
  sync.source = (b / "src").string();
  sync.destination = (b / "dst").string();
  return sync;
}

TEST(LocalBatch, SyncCopiesByLengthAndTimestamps) {
  Batch b;
  b.write("src/same.txt", "abc");
  b.write("src/longer.txt", "abcdef");
  b.write("dst/same.txt", "xyz");
  b.write("dst/longer.txt", "ab");
  // Both same.txt files are three bytes long, so after this the content and the time differ but
  // the length does not.
  fs::last_write_time(b / "dst/same.txt",
                      fs::last_write_time(b / "src/same.txt") - std::chrono::hours(1));
  auto sync = sync_args(b);
  auto code = run_local_sync_batch(b.args, b.runtime, sync, {}, {}, b.io());
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  // By default equal length is enough to skip: "abc" and "xyz" both have 3 bytes, so the older
  // destination stays. The other pair has 6 bytes against 2 and is copied.
  EXPECT_EQ(b.read("dst/same.txt"), "xyz");
  EXPECT_EQ(b.read("dst/longer.txt"), "abcdef");
  EXPECT_NE(b.out.str().find("\"copied\": 1"), std::string::npos) << b.out.str();

  // The second run starts from the state the first one left. Now the hour between the two times
  // counts, and same.txt is replaced.
  sync.exact_timestamps = true;
  ASSERT_TRUE(run_local_sync_batch(b.args, b.runtime, sync, {}, {}, b.io()));
  EXPECT_EQ(b.read("dst/same.txt"), "abc");
}

TEST(LocalBatch, SyncDeleteRemovesOnlyExtraFilesInsideTheDestination) {
  Batch b;
  b.write("src/a.txt", "a");
  b.write("dst/extra.txt", "e");
  b.write("dst/kept.log", "k");
  b.write("outside/precious.txt", "p");
  // If the delete pass walked through this link it would find precious.txt, which lies outside the
  // destination, and remove it.
  fs::create_directory_symlink(b / "outside", b / "dst/link");
  auto sync = sync_args(b);
  sync.delete_extraneous = true;
  // The filter also limits deletion: kept.log has no source file, but it is excluded and therefore
  // stays.
  sync.exclude = ".log";
  const std::optional<std::string> report = (b / "report.csv").string();
  const std::optional<std::string> manifest = (b / "manifest.csv").string();
  auto code = run_local_sync_batch(b.args, b.runtime, sync, report, manifest, b.io());
  ASSERT_TRUE(code) << *code.error().text();
  EXPECT_EQ(*code, 0);
  EXPECT_FALSE(fs::exists(b / "dst/extra.txt"));
  EXPECT_TRUE(fs::exists(b / "dst/kept.log"));
  // symlink_status looks at the entry itself, where a plain status call would follow the link to
  // its target.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(b / "dst/link")));  // the link itself went
  EXPECT_EQ(b.read("outside/precious.txt"), "p");
  // The two rows are extra.txt and the link, which counts as one entry whatever its target holds.
  EXPECT_EQ(count(b.report(), ",delete-extra,"), 2u) << b.report();
  EXPECT_EQ(count(testkit::read_file_text(*manifest), ",delete-extra,"), 2u);
  EXPECT_NE(b.out.str().find("\"deleted\": 2"), std::string::npos) << b.out.str();
}

TEST(LocalBatch, SyncResolvesItsOwnReportAndManifestPaths) {
  Batch b;
  b.write("src/a.txt", "a");
  auto sync = sync_args(b);
  sync.report_path = (b / "r.csv").string();
  sync.manifest_path = (b / "m.csv").string();
  // This overload takes no report or manifest argument and uses the paths stored in the sync
  // arguments instead.
  auto code = run_local_sync_batch(b.args, b.runtime, sync, b.io());
  ASSERT_TRUE(code) << *code.error().text();
  EXPECT_EQ(*code, 0);
  EXPECT_NE(testkit::read_file_text(b / "r.csv").find(",sync-copy,"), std::string::npos);
  EXPECT_NE(testkit::read_file_text(b / "m.csv").find(",sync-copy,"), std::string::npos);
}

TEST(LocalBatch, SyncDeleteIsSkippedAfterAFailedCopy) {
  Batch b;
  b.write("src/a.txt", "a");
  fs::create_directories(b / "dst/a.txt/blocker");
  b.write("dst/extra.txt", "e");
  auto sync = sync_args(b);
  sync.delete_extraneous = true;
  const std::optional<std::string> report = (b / "report.csv").string();
  auto code = run_local_sync_batch(b.args, b.runtime, sync, report, {}, b.io());
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 1);
  // An incomplete copy pass must not be followed by deletions, so the extra file survives although
  // deletion was asked for.
  EXPECT_EQ(b.read("dst/extra.txt"), "e");
  // The planned deletion still appears in the report even though it was not carried out.
  EXPECT_NE(b.report().find(",delete-extra,"), std::string::npos);
  EXPECT_NE(b.out.str().find("partial_failure"), std::string::npos);
}

}  // namespace
}  // namespace zib::jovzib::handler
