#pragma once

// A lock held by the existence of a file: creating it succeeds for exactly
// one holder at a time, across threads and processes. The file holds
// "pid=<process id>\n" for people who find it. Releasing the lock removes
// the file; a lock file left behind by a killed process stays until someone
// removes it.

#include <filesystem>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

class LockFile {
 public:
  // Creates `path` exclusively with mode 0600. When it already exists the
  // error's kind is AlreadyExists.
  static Expected<LockFile, IoError> create_exclusive(const std::filesystem::path& path);

  LockFile(LockFile&& other) noexcept;
  LockFile& operator=(LockFile&& other) noexcept;
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile();

  const std::filesystem::path& path() const { return path_; }
  bool held() const { return held_; }

  // Removes the lock file now; a failure to remove it is ignored. Later
  // calls do nothing.
  void release() noexcept;

 private:
  explicit LockFile(std::filesystem::path path);

  std::filesystem::path path_;
  bool held_ = false;
};

}  // namespace zib::platform
