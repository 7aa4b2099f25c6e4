/*
 * Checks how a copy task is turned into a checkpoint file name, when a stored upload checkpoint
 * may be resumed, and where checkpoints are searched for. Names are compared with each other
 * instead of with fixed strings, so the cases spell out which arguments belong to a task's
 * identity and which do not. Cases that need real files build them in a temporary folder, and
 * where the default folder or "~" is checked, HOME is replaced before the first call.
 */
#include "kelmor/src/handler/batch/checkpoint_paths.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using platform::env::EnvGuard;
using testing::failure_of;

// Turns checkpoint on, since default-built arguments yield no path at all.
cli::CpArgs cp(std::string source, std::string destination) {
  cli::CpArgs args;
  args.source = std::move(source);
  args.destination = std::move(destination);
  args.checkpoint = true;
  return args;
}

// Dereferences the path unchecked, so pass only arguments that do yield a checkpoint path.
std::string name_of(const cli::CpArgs& args) { return cp_checkpoint_path(args)->filename().string(); }

TEST(CheckpointPaths, NamesFollowTheTaskIdentityOnly) {
  testkit::TempDir dir;
  // Must come before the first path is computed: the default folder asserted below lies under this
  // HOME.
  EnvGuard home = EnvGuard::set("HOME", dir.path().string());
  cli::CpArgs base = cp("kelmor://i/s/a.bin", "kelmor://i/t/");
  EXPECT_EQ(cp_checkpoint_path(cli::CpArgs{}), std::nullopt);
  const auto path = cp_checkpoint_path(base);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->parent_path(), dir / ".zib/checkpoints/jov-kelmor");
  const std::string name = path->filename().string();
  // The name is "cp-", 16 characters and ".json", so 8 + 16 = 24 characters.
  ASSERT_EQ(name.size(), std::string("cp-.json").size() + 16);
  EXPECT_TRUE(name.starts_with("cp-"));

  // None of these settings changes which task is being run, so a rerun with other tuning still
  // finds its checkpoint. checkpoint_dir moves the file to another folder but keeps its name.
  cli::CpArgs tuned = base;
  tuned.checkpoint_dir = (dir / "elsewhere").string();
  tuned.batch_concurrency = 3;
  tuned.checkpoint_threshold = "1MB";
  tuned.overwrite_strategy = cli::OverwriteStrategy::Newer;
  EXPECT_EQ(name_of(tuned), name);
  EXPECT_EQ(cp_checkpoint_path(tuned)->parent_path(), dir / "elsewhere");

  cli::CpArgs with_include = base;
  // An include pattern that is present but empty still counts as different from no pattern.
  with_include.include = "";
  cli::CpArgs recursive = base;
  recursive.recursive = true;
  EXPECT_NE(name_of(with_include), name);
  EXPECT_NE(name_of(recursive), name);
}

TEST(CheckpointPaths, LocalSourcesAreKeyedByTheirCanonicalPath) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "a.bin", "x");
  std::filesystem::create_directory(dir / "sub");
  const std::string direct = name_of(cp((dir / "a.bin").string(), "kelmor://i/s/"));
  // "sub" exists on disk, so "sub/.." can be resolved and both spellings lead to the same file.
  const std::string roundabout = name_of(cp((dir / "sub" / ".." / "a.bin").string(), "kelmor://i/s/"));
  EXPECT_EQ(direct, roundabout);

  // The per-file checkpoint of a batch has its own "cp-file-" prefix, which keeps it apart from
  // the 16-character task name after "cp-".
  const auto batch = cp_batch_checkpoint_path(true, dir.path().string(), dir / "sub/../a.bin", "i", "s", "a.bin");
  ASSERT_TRUE(batch);
  EXPECT_TRUE(batch->filename().string().starts_with("cp-file-"));
  EXPECT_EQ(batch, cp_batch_checkpoint_path(true, dir.path().string(), dir / "a.bin", "i", "s", "a.bin"));
  // Only the remote path differs here, and that alone must give another checkpoint.
  EXPECT_NE(batch, cp_batch_checkpoint_path(true, dir.path().string(), dir / "a.bin", "i", "s", "b.bin"));
  EXPECT_EQ(cp_batch_checkpoint_path(false, std::nullopt, dir / "a.bin", "i", "s", "a"), std::nullopt);
}

// A destination folder that a run creates names the same task before and
// after it exists, with or without a trailing "/", through a link or not.
TEST(CheckpointPaths, ALocalFolderReadsTheSameWhetherItExistsYetOrNot) {
  testkit::TempDir dir;
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_directory_symlink(dir / "real", dir / "link");
  const std::string base = (dir / "real").string();
  // "sub" is never created, so "/sub/../out/" can only work if the part that does not exist is
  // resolved as text.
  for (const std::string spelling : {"/out/", "/out", "/out/.", "/out//", "/sub/../out/"}) {
    SCOPED_TRACE(spelling);
    // Each pass starts without the folder, because the previous pass created it. Both texts must
    // be taken before create_directories, or the "not there yet" half would go untested.
    std::filesystem::remove_all(dir / "real/out");
    const std::string before = checkpoint_endpoint_text(base + spelling);
    const std::string through_link = checkpoint_endpoint_text((dir / "link").string() + spelling);
    std::filesystem::create_directories(dir / "real/out");
    EXPECT_EQ(before, std::filesystem::canonical(dir / "real/out").string());
    EXPECT_EQ(through_link, before);
    EXPECT_EQ(checkpoint_endpoint_text(base + spelling), before);
    EXPECT_EQ(name_of(cp("kelmor://i/s/docs", base + spelling)), name_of(cp("kelmor://i/s/docs", base + "/out")));
  }
  // A remote address is returned as it is, with its trailing "/" kept.
  EXPECT_EQ(checkpoint_endpoint_text("kelmor://i/s/docs/"), "kelmor://i/s/docs/");
}

TEST(CheckpointPaths, ResumeOnlyTheSameUnchangedFile) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "a.bin", "hello");
  const auto identity = handler_common::local_file_identity(dir / "a.bin");
  ASSERT_TRUE(identity);
  UploadCheckpointView stored{"i", "s", "a.bin", identity->canonical_path, identity->size,
                              identity->mtime_nanos, kDriveMultipartPartSize, "up-1"};
  EXPECT_TRUE(verify_upload_checkpoint(stored, "i", "s", "a.bin", *identity));
  // A checkpoint written without a modification time is checked on the rest.
  UploadCheckpointView without_mtime = stored;
  without_mtime.source_mtime_nanos.reset();
  EXPECT_TRUE(verify_upload_checkpoint(without_mtime, "i", "s", "a.bin", *identity));
  // The file holds 5 bytes, so a stored size of 4 must fail even when there is no modification
  // time to compare.
  without_mtime.file_size = 4;
  EXPECT_FALSE(verify_upload_checkpoint(without_mtime, "i", "s", "a.bin", *identity));

  const std::string conflict =
      "checkpoint metadata does not match this Kelmor upload task; remove the checkpoint to "
      "restart";
  // Each copy differs from the valid checkpoint in one field, so each refusal can be traced to
  // that field.
  std::vector<UploadCheckpointView> changed(4, stored);
  changed[0].part_size = 8;
  changed[1].file_size = 4;
  // One nanosecond is enough to count as a changed file.
  changed[2].source_mtime_nanos = identity->mtime_nanos + 1;
  changed[3].source_path = "a.bin";  // a relative path as typed
  for (const UploadCheckpointView& view : changed) {
    auto result = verify_upload_checkpoint(view, "i", "s", "a.bin", *identity);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::Conflict);
    EXPECT_EQ(failure_of(result), conflict);
  }
  EXPECT_FALSE(verify_upload_checkpoint(stored, "i", "t", "a.bin", *identity));
}

TEST(CheckpointPaths, SearchFoldersAndTargetMatching) {
  EnvGuard home = EnvGuard::set("HOME", "/h");
  // "~" expands to HOME. The result also holds the "kelmor" folder, which neither argument names,
  // and the order of the three is part of the check.
  EXPECT_EQ(checkpoint_dirs(std::string("~/p"), std::string("~/.zib/checkpoints/jov-kelmor")),
            (std::vector<std::filesystem::path>{"/h/.zib/checkpoints/jov-kelmor",
                                                "/h/.zib/checkpoints/kelmor", "/h/p"}));

  UploadCheckpointView checkpoint;
  checkpoint.instance = "photos";
  checkpoint.space = "family";
  checkpoint.upload_id = "u";
  // Captures the checkpoint by reference, so the later changes to upload_id take effect in the
  // next call.
  const auto matches = [&](std::string file_path, std::string target_path) {
    checkpoint.file_path = std::move(file_path);
    return checkpoint_matches_target(checkpoint, KelmorUri{"photos", "family", std::move(target_path)});
  };
  EXPECT_TRUE(matches("anything", ""));
  EXPECT_TRUE(matches("2024", "2024/"));
  EXPECT_TRUE(matches("2024/a.jpg", "2024/"));
  // The match stops at a "/" boundary: "2024-old" shares the leading text but is not inside
  // "2024/".
  EXPECT_FALSE(matches("2024-old/a.jpg", "2024/"));
  EXPECT_TRUE(matches("2024/a.jpg", "2024/a.jpg"));
  EXPECT_FALSE(matches("2024/b.jpg", "2024/a.jpg"));
  // A target made of slashes alone behaves like the empty one and covers the whole space.
  EXPECT_TRUE(matches("x", "///"));
  // Without an upload id the checkpoint no longer matches, not even the whole-space target that
  // accepted it above.
  checkpoint.upload_id.reset();
  EXPECT_FALSE(matches("anything", ""));
  checkpoint.upload_id = "u";
  EXPECT_FALSE(checkpoint_matches_target(checkpoint, KelmorUri{"photos", "other", ""}));
  EXPECT_EQ(kelmor_uri_file_name(KelmorUri{"i", "s", "a/b.txt"}), "b.txt");
  EXPECT_EQ(kelmor_uri_file_name(KelmorUri{"i", "s", "a/"}), std::nullopt);
}

}  // namespace
}  // namespace zib::kelmor::handler
