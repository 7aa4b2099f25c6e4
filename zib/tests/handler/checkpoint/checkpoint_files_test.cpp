/*
 * Tests how a resumable transfer's checkpoint file is named, locked, saved and loaded. The name
 * tests hash a sample task, change one thing and compare, since the hash decides which file a
 * later run looks for. The file tests work in a temporary folder and follow a run's order: load,
 * take the lock, save, load again, release. They also keep a missing file, which means a fresh
 * start, apart from a damaged one, which is an error.
 */
#include "zib/src/handler/checkpoint/checkpoint_files.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

// Builds an equal task on each call, so a test can change one field and compare it with an
// untouched copy. The sizes are in MiB: a 100 MiB source in 20 MiB parts makes five parts.
CheckpointTask upload_task() {
  CheckpointTask task;
  task.source = "/data/big.bin";
  task.bucket = "b";
  task.key = "big.bin";
  task.source_size = 100 << 20;
  task.source_version = {0, 1'700'000'000'000'000'000ull};
  task.part_size = 20 << 20;
  task.options_fingerprint = upload_options_fingerprint({});
  task.profile = "default";
  task.service_endpoint = "https://zib.example.com";
  return task;
}

// Changes the command set, the source version and the profile one at a time. If the hash ignored
// one of them, two different tasks would share a checkpoint file.
TEST(CheckpointNames, EveryIdentityItemChangesTheFile) {
  const auto base = checkpoint_task_hash(agent::CommandSetKind::ObjectStorage, upload_task());
  EXPECT_NE(base, checkpoint_task_hash(agent::CommandSetKind::Compatibility, upload_task()));
  auto touched = upload_task();
  touched.source_version.low += 1;
  EXPECT_NE(base, checkpoint_task_hash(agent::CommandSetKind::ObjectStorage, touched));
  auto other_profile = upload_task();
  other_profile.profile = "work";
  EXPECT_NE(base, checkpoint_task_hash(agent::CommandSetKind::ObjectStorage, other_profile));
  // A task built anew with the same values must hash the same, or a second run would not find the
  // checkpoint of the first.
  EXPECT_EQ(base, checkpoint_task_hash(agent::CommandSetKind::ObjectStorage, upload_task()));

  UploadOptions options;
  options.meta = {{"a", "1"}};
  EXPECT_NE(upload_options_fingerprint(options), upload_options_fingerprint({}));
  // The fingerprint has a fixed width of 16 characters, even when no option is set.
  EXPECT_EQ(upload_options_fingerprint({}).size(), 16u);
  EXPECT_EQ(copy_checkpoint_identity("zib://b/k", "\"e1\""), "copy:zib://b/k:\"e1\"");
  // Another ETag for the same object, or a date where there was none, must change the fingerprint,
  // so that a changed source is not taken for the one copied before.
  EXPECT_NE(remote_copy_fingerprint("zib://b/k", "\"e1\"", std::nullopt),
            remote_copy_fingerprint("zib://b/k", "\"e2\"", std::nullopt));
  EXPECT_NE(remote_copy_fingerprint("zib://b/k", "\"e1\"", std::nullopt),
            remote_copy_fingerprint("zib://b/k", "\"e1\"", std::string("Wed, 01 Jan 2025")));
}

TEST(CheckpointNames, DefaultFolderIsScopedBySurfaceUnderHome) {
  testkit::TempDir home;
  // HOME points at a temporary folder because the default path is built under it; otherwise the
  // test would create folders in the real home.
  auto guard = platform::env::EnvGuard::set("HOME", home.path().string());
  const auto path = upload_checkpoint_path(std::nullopt, agent::CommandSetKind::ObjectStorage, upload_task());
  ASSERT_TRUE(path);
  EXPECT_EQ(path->parent_path(), home.path() / ".zib/checkpoints/jov-zib");
  // Asking for the path also creates its folder, so a caller can write there at once.
  EXPECT_TRUE(std::filesystem::is_directory(path->parent_path()));
  EXPECT_EQ(path->filename().string().rfind("cp-upload-", 0), 0u);
  // Only the length counts here: the prefix of 10 characters, 16 for the hash and 5 for the
  // extension make 31.
  EXPECT_EQ(path->filename().string().size(), std::string("cp-upload-0123456789abcdef.json").size());
  EXPECT_EQ(checkpoint_dir(std::nullopt, agent::CommandSetKind::Compatibility), home.path() / ".zib/checkpoints/zib");
}

TEST(CheckpointFiles, RoundTripUnderLockWithStaleLockTakenOver) {
  testkit::TempDir dir;
  const auto path = upload_checkpoint_path(dir.path().string(), agent::CommandSetKind::ObjectStorage,
                                           upload_task());
  ASSERT_TRUE(path);
  // A file that does not exist is no failure: the load succeeds and holds an empty optional.
  EXPECT_EQ(*load_checkpoint(*path), std::nullopt);

  // A lock left by a process that has ended.
  pid_t child = ::fork();
  // The child ends with _exit so that it does not run the exit handlers and buffer flushes it
  // inherited from the test process.
  if (child == 0) ::_exit(0);
  // The child has to be reaped before its pid is used, because an ended child that nobody waited
  // for keeps its process entry and could still look alive.
  int status = 0;
  ::waitpid(child, &status, 0);
  testkit::write_file_text(path->string() + ".lock", "pid=" + std::to_string(child) + "\n");

  // The lock file already exists, but the pid in it belongs to no running process, so the lock is
  // taken over instead of refused.
  auto lock = acquire_checkpoint_lock(*path);
  ASSERT_TRUE(lock) << agent::fmt_cli_error(lock.error());
  EXPECT_EQ(lock->path().string(), path->string() + ".lock");

  // A live holder (this process) blocks a second taker.
  const auto second = acquire_checkpoint_lock(*path);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().variant(), agent::CliErrorVariant::Conflict);
  // The refusal names the lock file, so the user can tell which one stands in the way.
  EXPECT_NE(second.error().text()->find(path->filename().string() + ".lock"), std::string::npos);

  domain::Checkpoint record;
  record.bucket = "b";
  record.key = "big.bin";
  record.source_path = "/data/big.bin";
  record.file_size = 100 << 20;
  record.part_size = 20 << 20;
  record.upload_id = "u-1";
  // The second part leaves its last field unset, so the round trip also shows that an absent value
  // does not come back as a number.
  record.completed_parts = {{1, "\"e1\"", 42}, {2, "\"e2\"", std::nullopt}};
  ASSERT_TRUE(save_checkpoint_atomic(*path, record));
  const auto loaded = load_checkpoint(*path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, record);
  // The file holds exactly the text the writer produces, with nothing added around it.
  EXPECT_EQ(testkit::read_file_text(*path), *domain::write_checkpoint(record));

  // Releasing removes the lock file, and only then can this same process take the lock again.
  lock->release();
  EXPECT_FALSE(std::filesystem::exists(path->string() + ".lock"));
  EXPECT_TRUE(acquire_checkpoint_lock(*path));
}

// An empty file must not pass for a missing one, or a damaged checkpoint would silently restart
// the transfer. Empty text fails as Json because it is not a JSON value.
TEST(CheckpointFiles, DamagedFilesAreErrorsNotAbsentCheckpoints) {
  testkit::TempDir dir;
  const auto path = dir / "cp-upload-0000000000000001.json";
  testkit::write_file_text(path, "");
  const auto empty = load_checkpoint(path);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().variant(), agent::CliErrorVariant::Json);
  testkit::write_file_text(path, "\xff\xfe");
  // The bytes ff and fe never occur in UTF-8, so this file fails as Io, not as Json.
  EXPECT_EQ(load_checkpoint(path).error().variant(), agent::CliErrorVariant::Io);
}

// A checkpoint cut short or garbled names its file and tells how to start
// over, instead of a bare parser message.
TEST(CheckpointFiles, ADamagedFileIsNamedWithTheWayToStartOver) {
  testkit::TempDir dir;
  const auto path = dir / "cp-upload-0000000000000002.json";
  // The texts are in turn empty, cut off inside a key, not UTF-8, JSON of the wrong kind, and an
  // object whose field has the wrong type. They fail at different stages but must all give the
  // same advice.
  for (const char* text : {"", "{\"bucket\":\"b\",\"ke", "\xff\xfe", "[1,2]", "{\"bucket\":5}"}) {
    SCOPED_TRACE(text);
    testkit::write_file_text(path, text);
    const auto loaded = load_checkpoint(path);
    ASSERT_FALSE(loaded);
    const std::string message = agent::fmt_cli_error(loaded.error());
    EXPECT_NE(message.find("checkpoint file '" + path.string() + "' is damaged ("), std::string::npos) << message;
    EXPECT_NE(message.find("remove it to start the transfer over"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
