/*
 * Checks a lock that is held by creating a file which must not exist yet and given up by removing
 * it. The LockFile object owns the file: release(), destruction or assigning another lock removes
 * it, and a move hands that duty on. The last test lets threads compete for one path to show that
 * creation picks a single winner.
 */
#include "platform/fs/lock_file.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/read_file.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

using testkit::TempDir;

TEST(LockFile, HoldsThePidAndIsExclusiveUntilReleased) {
  TempDir folder;
  const auto path = folder / "cp-upload.json.lock";

  auto lock = LockFile::create_exclusive(path);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock->held());
  EXPECT_EQ(lock->path(), path);
  EXPECT_EQ(read_file(path).value_or(""), "pid=" + std::to_string(::getpid()) + "\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits of st_mode, leaving the permissions: read and write for the
  // owner, nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The same process is refused too, so the lock is not reentrant: the existing file decides, not
  // the pid written in it.
  auto second = LockFile::create_exclusive(path);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, IoErrorKind::AlreadyExists);
  EXPECT_NE(second.error().message.find(path.string()), std::string::npos);

  lock->release();
  EXPECT_FALSE(lock->held());
  EXPECT_FALSE(std::filesystem::exists(path));
  lock->release();  // a second release does nothing

  auto again = LockFile::create_exclusive(path);
  ASSERT_TRUE(again);
}

TEST(LockFile, DestructionRemovesAndMovesTransferOwnership) {
  TempDir folder;
  const auto path = folder / "x.lock";
  {
    auto created = LockFile::create_exclusive(path);
    ASSERT_TRUE(created);
    LockFile owner = std::move(*created);
    {
      // The lock goes to dropped and back, so dropped is already empty when the inner block ends
      // and its destructor must leave the file alone.
      LockFile dropped = std::move(owner);
      owner = std::move(dropped);
    }
    EXPECT_TRUE(std::filesystem::exists(path));  // the moved-from objects removed nothing
    EXPECT_TRUE(owner.held());

    // Assigning another lock releases the one held before.
    auto other = LockFile::create_exclusive(folder / "y.lock");
    ASSERT_TRUE(other);
    owner = std::move(*other);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(folder / "y.lock"));
  }
  // x.lock went when owner was assigned the other lock, and y.lock when owner was destroyed at the
  // end of the block.
  EXPECT_TRUE(folder.entries().empty());
}

TEST(LockFile, MissingFolderIsNotFound) {
  TempDir folder;
  auto lock = LockFile::create_exclusive(folder / "missing" / "a.lock");
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, IoErrorKind::NotFound);
}

TEST(LockFile, ExactlyOneOfManyThreadsWins) {
  TempDir folder;
  const auto path = folder / "race.lock";
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> winners{0};
    std::atomic<int> conflicts{0};
    // Keeps the winner's lock alive until the threads are joined. If it were destroyed inside the
    // thread, the file would go and a later thread could win as well.
    std::vector<LockFile> held;
    std::mutex held_mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
      threads.emplace_back([&] {
        auto lock = LockFile::create_exclusive(path);
        if (lock) {
          ++winners;
          std::lock_guard guard(held_mutex);
          held.push_back(std::move(*lock));
        } else if (lock.error().kind == IoErrorKind::AlreadyExists) {
          ++conflicts;
        }
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(winners, 1);
    // Of 6 threads one wins and 5 must meet AlreadyExists; a failure of another kind is counted
    // nowhere and leaves this number short.
    EXPECT_EQ(conflicts, 5);
    // Destroying the lock removes the file, so the next round starts with the path free.
    held.clear();
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
}  // namespace zib::platform
