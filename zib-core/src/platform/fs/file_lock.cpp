/*
 * Takes an exclusive flock on a companion file by polling, because a blocking flock has no
 * deadline. The lock belongs to the open descriptor, which passes into the returned FileLock.
 */
#include "platform/fs/file_lock.hpp"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

#include "platform/fs/kept_file.hpp"

namespace zib::platform {

Expected<FileLock, IoError> FileLock::acquire(const std::filesystem::path& lock_path,
                                              std::chrono::steady_clock::time_point deadline) {
  auto opened = open_kept_file(lock_path, O_RDWR | O_CREAT, 0600, "lock file " + lock_path.string());
  if (!opened) return Unexpected(std::move(opened).error());
  UniqueFd fd = std::move(opened).value();
  // Short waits first, as a holder normally needs only milliseconds.
  std::chrono::milliseconds pause{1};
  // The lock is tried before the clock is read, so a deadline already past still allows one
  // attempt.
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      return Unexpected(io_error_from_errno(errno, "lock " + lock_path.string()));
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return Unexpected(IoError{IoErrorKind::TimedOut,
                                "lock " + lock_path.string() + ": still held by another writer"});
    }
    // The sleep is cut to the time left, so one last attempt falls at about the deadline.
    const std::chrono::steady_clock::duration left = deadline - now;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, left));
    // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms, the cap.
    pause = std::min(pause * 2, std::chrono::milliseconds{50});
  }
  return FileLock(std::move(fd));
}

std::filesystem::path lock_path_for(const std::filesystem::path& file) {
  // Appends to the file name itself, where /= would add a component: "a/b.json" becomes
  // "a/b.json.lock".
  std::filesystem::path lock = file;
  lock += ".lock";
  return lock;
}

}  // namespace zib::platform
