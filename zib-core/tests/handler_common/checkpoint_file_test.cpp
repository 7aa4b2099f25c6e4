/*
 * Covers three things that let an interrupted task be resumed: a hash over the task's fields, a
 * checkpoint file that is saved, loaded and removed as text, and a lock file beside it that keeps
 * two holders apart. Loading takes a decode function, and text it refuses counts as no checkpoint,
 * with a warning. The lock records the holder's process id, which decides whether a leftover lock
 * may be taken over.
 */
#include "handler_common/checkpoint_file.hpp"

#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "handler_common/task_hash.hpp"
#include "platform/encoding/siphash.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

// A stand-in record: "<parts>" as text.
struct Progress {
  int parts = 0;
};

// Accepts digits only, so an empty text, a sign or a space gives no value, which the loader has to
// treat as damage.
std::optional<Progress> decode(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return Progress{std::stoi(std::string(text))};
}

// Yields a process id that no longer runs. The child leaves through _exit so that it does not run
// the test program's exit handlers or flush its copied output buffers.
long ended_process_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child stays a zombie and keeps its process id.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(TaskHash, EncodesFieldsAndHashes) {
  TaskHasher hasher;
  hasher.text("ab").optional_text(std::nullopt).optional_text(std::string()).flag(true).u64(258);
  // A text is its bytes and a closing 0xFF. An absent optional is eight zero bytes; a present one
  // is the number 1 in eight bytes, then the text, here empty, so just 0xFF. The flag is one byte,
  // and 258, or 0x0102, is stored low byte first as 02 01.
  const std::string expected = std::string("ab\xFF", 3) + std::string(8, '\0') +
                               std::string("\x01\0\0\0\0\0\0\0", 8) + "\xFF" + "\x01" +
                               std::string("\x02\x01\0\0\0\0\0\0", 8);
  EXPECT_EQ(hasher.bytes(), expected);
  EXPECT_EQ(hasher.finish(), platform::siphash13(0, 0, expected));
  EXPECT_EQ(hash_hex16(0xabc), "0000000000000abc");
  EXPECT_EQ(TaskHasher().text("x").hex().size(), 16u);
  // The presence mark keeps an absent text and an empty one from hashing alike.
  EXPECT_NE(TaskHasher().optional_text(std::nullopt).finish(),
            TaskHasher().optional_text(std::string()).finish());
}

TEST(CheckpointFile, RoundTripIsAtomicAndPrivate) {
  testkit::TempDir dir;
  const auto path = dir / "checkpoints" / "cp-0000000000000001.json";
  std::ostringstream warnings;
  // A file that does not exist is the normal first run: no value, and no warning either, as the
  // empty stream further down confirms.
  EXPECT_FALSE(load_checkpoint<Progress>(path, decode, warnings));
  ASSERT_TRUE(save_checkpoint_text(path, "3"));
  // Saving again replaces the earlier text, so the load must give 7.
  ASSERT_TRUE(save_checkpoint_text(path, "7"));
  auto loaded = load_checkpoint<Progress>(path, decode, warnings);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->parts, 7);
  EXPECT_EQ(warnings.str(), "");
  EXPECT_EQ(testkit::mode_of(path), 0600u);
  EXPECT_EQ(testkit::mode_of(dir / "checkpoints"), 0700u);
  // Nothing but the checkpoint may remain, so any helper file used while saving has to be gone.
  EXPECT_EQ(testkit::names_in(dir / "checkpoints"),
            (std::set<std::string>{"cp-0000000000000001.json"}));
  ASSERT_TRUE(remove_checkpoint(path));
  // Removing a checkpoint that is already gone counts as success.
  ASSERT_TRUE(remove_checkpoint(path));
}

TEST(CheckpointFile, DamagedCheckpointCountsAsNoneWithAWarning) {
  testkit::TempDir dir;
  const auto path = dir / "cp.json";
  for (const char* damaged : {"", "not json {"}) {
    testkit::write_file_text(path, damaged);
    std::ostringstream warnings;
    EXPECT_FALSE(load_checkpoint<Progress>(path, decode, warnings));
    EXPECT_NE(warnings.str().find("ignoring unreadable checkpoint " + path.string()),
              std::string::npos);
  }
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // a folder cannot be read as a file
  std::ostringstream warnings;
  EXPECT_FALSE(load_checkpoint_text(path, warnings));
  EXPECT_FALSE(warnings.str().empty());
}

TEST(CheckpointLock, ExclusiveWhileHeldAndReleasedOnDrop) {
  testkit::TempDir dir;
  const auto path = dir / "cp.json";
  {
    auto first = CheckpointLock::acquire(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path(), dir / "cp.json.lock");
    // The same process is refused too: the lock belongs to the object, not to the process.
    auto second = CheckpointLock::acquire(path);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().variant(), agent::CliErrorVariant::Conflict);
    EXPECT_EQ(*second.error().text(), "checkpoint is locked: " + (dir / "cp.json.lock").string());
  }
  // Leaving the block destroys the lock object, which deletes its file and lets the next acquire
  // succeed.
  EXPECT_FALSE(std::filesystem::exists(dir / "cp.json.lock"));
  EXPECT_TRUE(CheckpointLock::acquire(path));
}

TEST(CheckpointLock, TakesOverALockLeftByAnEndedProcess) {
  testkit::TempDir dir;
  const auto path = dir / "cp.json";
  const long gone = ended_process_pid();
  ASSERT_TRUE(process_has_ended(gone));
  testkit::write_file_text(dir / "cp.json.lock", "pid=" + std::to_string(gone) + "\n");
  auto lock = CheckpointLock::acquire(path);
  ASSERT_TRUE(lock) << fmt_cli_error(lock.error());
  // The leftover content has to be replaced with the new holder's id, or others would go on seeing
  // an ended process.
  EXPECT_EQ(testkit::read_file_text(dir / "cp.json.lock"),
            "pid=" + std::to_string(::getpid()) + "\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"cp.json.lock"}));
}

TEST(CheckpointLock, KeepsLocksOfLiveOrUnknownHolders) {
  testkit::TempDir dir;
  const auto path = dir / "cp.json";
  // Process 1 and this test are alive; the last two contents name no process, so nobody can tell
  // that the holder ended. In each case the lock is refused and its file left as it was.
  for (const std::string& content : {std::string("pid=1\n"), "pid=" + std::to_string(::getpid()) + "\n",
                                    std::string("garbage"), std::string("")}) {
    testkit::write_file_text(dir / "cp.json.lock", content);
    auto lock = CheckpointLock::acquire(path);
    ASSERT_FALSE(lock) << content;
    EXPECT_EQ(lock.error().variant(), agent::CliErrorVariant::Conflict);
    EXPECT_EQ(testkit::read_file_text(dir / "cp.json.lock"), content);
  }
}

}  // namespace
}  // namespace zib::handler_common
