#include "platform/fs/owned_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace zib::platform {

namespace {

bool owned_single_regular(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

}  // namespace

Expected<UniqueFd, IoError> create_new_file(const std::filesystem::path& path, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "create " + path.string()));
  return fd;
}

Expected<UniqueFd, IoError> open_own_regular_file(const std::filesystem::path& path, int flags) {
  UniqueFd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "open " + path.string()));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Unexpected(io_error_from_errno(errno, "stat " + path.string()));
  if (!owned_single_regular(info)) {
    return Unexpected(IoError{IoErrorKind::InvalidInput, path.string() + ": not a regular file owned by this user"});
  }
  // Opened without blocking only so that a FIFO planted under the name could
  // not hang the open; the file itself is used blocking.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool is_own_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

mode_t current_umask() {
  // Linux reports the mask in the process status; umask(2) itself would
  // have to change it, racing other threads that create files.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    try {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
    } catch (...) {
      break;
    }
  }
  return 022;
}

}  // namespace zib::platform
