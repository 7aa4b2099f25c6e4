#pragma once

// An exclusive advisory lock on a companion file, held from acquire() until
// release() or destruction, across threads and processes. It serialises
// read-modify-write cycles of a shared file (lock, read, change, replace,
// unlock), so that concurrent writers never drop each other's changes.
//
// The lock lives in the open file, not in its existence: the lock file is
// created when missing and left in place afterwards, and a holder that dies
// releases the lock with its descriptors. Unlike LockFile, nothing is left
// behind that someone must clean up.

#include <chrono>
#include <filesystem>

#include "platform/base/expected.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

class FileLock {
 public:
  // Opens (creating with mode 0600 when missing, never through a symbolic
  // link, and only as a regular file) `lock_path` and waits for the
  // exclusive lock until `deadline`. Errors: those of opening the file
  // ("open lock file {path}: ..."); TimedOut "lock {path}: still held by
  // another writer" when the deadline passes.
  static Expected<FileLock, IoError> acquire(const std::filesystem::path& lock_path,
                                             std::chrono::steady_clock::time_point deadline);

  FileLock(FileLock&&) noexcept = default;
  FileLock& operator=(FileLock&&) noexcept = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() = default;  // closing the descriptor releases the lock

  bool held() const { return fd_.valid(); }
  // The open lock file, for a holder that also keeps data in it.
  int descriptor() const { return fd_.get(); }

  // Releases the lock now; later calls do nothing.
  void release() noexcept { fd_.reset(); }

 private:
  explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}

  UniqueFd fd_;
};

// The companion lock file of `file`: "<file>.lock" in the same folder.
std::filesystem::path lock_path_for(const std::filesystem::path& file);

}  // namespace zib::platform
