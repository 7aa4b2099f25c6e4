/*
 * Checks a lock built on a file, which is taken with a deadline and freed by release() or by the
 * destructor. The tests show that holders exclude each other even within one process, that waiting
 * ends with a timeout, and that a name which is no regular file is refused. The lock file stays
 * after release, so its existence alone does not mean that the lock is held.
 */
#include "platform/fs/file_lock.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

using namespace std::chrono_literals;
using testkit::TempDir;

// acquire() takes a point in time, not a duration. The steady clock keeps it valid when the system
// time is changed.
std::chrono::steady_clock::time_point in(std::chrono::milliseconds delay) {
  return std::chrono::steady_clock::now() + delay;
}

TEST(FileLock, HoldersNeverOverlapAcrossThreads) {
  TempDir folder;
  const auto path = folder / "config.toml.lock";
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<int> failures{0};
  int counter = 0;  // guarded by the lock alone
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        // The lock is freed at the end of each round by its destructor. The long deadline keeps a
        // slow machine from causing failures.
        auto lock = FileLock::acquire(path, in(60s));
        if (!lock) {
          ++failures;
          return;
        }
        // fetch_add() returns the count before this thread entered, so anything but 0 means that
        // another holder is inside.
        if (inside.fetch_add(1) != 0) overlapped = true;
        const int seen = counter;
        // Yielding between the read and the write gives a second holder the chance to read the
        // same value. A lost update would leave the total below 8 * 50 = 400.
        std::this_thread::yield();
        counter = seen + 1;
        inside.fetch_sub(1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_FALSE(overlapped.load());
  EXPECT_EQ(counter, 400);
  EXPECT_TRUE(std::filesystem::exists(path));  // the lock file stays for the next holder
}

TEST(FileLock, GivesUpAtTheDeadlineAndIsFreeAfterRelease) {
  TempDir folder;
  const auto path = folder / "credentials.toml.lock";
  auto held = FileLock::acquire(path, in(10s));
  ASSERT_TRUE(held) << held.error().message;

  // The same thread already holds the lock, and a second acquire still has to wait: the lock is
  // not re-entrant.
  auto waiting = FileLock::acquire(path, in(50ms));
  ASSERT_FALSE(waiting);
  EXPECT_EQ(waiting.error().kind, IoErrorKind::TimedOut);
  EXPECT_NE(waiting.error().message.find(path.string()), std::string::npos);

  // The object "held" lives on, so it is this call and not the destructor that frees the lock.
  held->release();
  auto next = FileLock::acquire(path, in(10s));
  EXPECT_TRUE(next);
}

// Only a regular file serves as a lock: a FIFO or a link under its name is
// refused with the name, and what was there is left alone.
TEST(FileLock, RefusesALockNameThatIsNoRegularFile) {
  TempDir folder;
  ASSERT_EQ(::mkfifo((folder / "fifo.lock").c_str(), 0600), 0);
  // The link points to nothing. Opening it with creation allowed would make "elsewhere", which is
  // checked at the end.
  std::filesystem::create_symlink(folder / "elsewhere", folder / "link.lock");
  for (const char* name : {"fifo.lock", "link.lock"}) {
    SCOPED_TRACE(name);
    // The refusal must be InvalidInput, not a timeout after waiting on the FIFO.
    auto lock = FileLock::acquire(folder / name, in(10s));
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error().kind, IoErrorKind::InvalidInput);
    EXPECT_TRUE(lock.error().message.starts_with("open lock file " + (folder / name).string() + ": "))
        << lock.error().message;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
}

TEST(FileLock, CompanionPathSitsBesideTheFile) {
  // The suffix is added to the full name, so the old extension stays and a relative path stays
  // relative.
  EXPECT_EQ(lock_path_for("/home/u/.zib/config.toml"), "/home/u/.zib/config.toml.lock");
  EXPECT_EQ(lock_path_for("credentials.toml"), "credentials.toml.lock");
}

}  // namespace
}  // namespace zib::platform
