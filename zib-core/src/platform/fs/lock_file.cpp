/*
 * Takes a lock by creating a file that must not exist yet, and gives it up by unlinking that file.
 * Ownership is the pair of path_ and held_: a move hands over both and clears held_ in the source,
 * so one object at most removes the file.
 */
#include "platform/fs/lock_file.hpp"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/fs/fd_io.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::platform {

Expected<LockFile, IoError> LockFile::create_exclusive(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "create lock file " + path.string()));
  // From here on the file is ours: the lock object removes it on any failure.
  LockFile lock(path);
  const std::string content = "pid=" + std::to_string(::getpid()) + "\n";
  if (auto written = write_all(fd.get(), content, path.string()); !written) {
    return Unexpected(std::move(written).error());
  }
  // Closed by hand because a write error may surface only at close, and the destructor of UniqueFd
  // would drop it.
  if (const int error = fd.close_now(); error != 0) {
    return Unexpected(io_error_from_errno(error, "close lock file " + path.string()));
  }
  return lock;
}

LockFile::LockFile(std::filesystem::path path) : path_(std::move(path)), held_(true) {}

LockFile::LockFile(LockFile&& other) noexcept
    : path_(std::move(other.path_)), held_(std::exchange(other.held_, false)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
  // Without this test a self-move would release the lock and delete its file.
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

LockFile::~LockFile() { release(); }

void LockFile::release() noexcept {
  if (!held_) return;
  // Cleared before the unlink so that it runs once: a second one could delete a lock file that
  // another holder has created since.
  held_ = false;
  ::unlink(path_.c_str());
}

}  // namespace zib::platform
