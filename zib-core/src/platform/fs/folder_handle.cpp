/*
 * Opens a folder once and then creates, opens and checks files by name relative to its descriptor,
 * while the stored path serves just for messages. The functions taking a handle need a valid one,
 * since fd() dereferences the shared pointer.
 */
#include "platform/fs/folder_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zib::platform {

namespace fs = std::filesystem;

FolderHandle::FolderHandle(UniqueFd fd, fs::path path)
    : fd_(std::make_shared<const UniqueFd>(std::move(fd))), path_(std::move(path)) {}

Expected<FolderHandle, IoError> FolderHandle::open(const fs::path& folder) {
  // open() fails on an empty string, so "." is passed instead; the handle keeps the path as given.
  const char* named = folder.empty() ? "." : folder.c_str();
  UniqueFd fd(::open(named, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "open folder " + folder.string()));
  return FolderHandle(std::move(fd), folder);
}

Expected<UniqueFd, IoError> create_new_file_in(const FolderHandle& folder, const std::string& name, mode_t mode) {
  // O_EXCL makes the call fail on an entry that already exists, even a dangling link, so the
  // descriptor belongs to a file made here.
  UniqueFd fd(::openat(folder.fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "create " + folder.path_of(name).string()));
  return fd;
}

Expected<UniqueFd, IoError> open_own_regular_file_in(const FolderHandle& folder, const std::string& name, int flags) {
  const auto shown = [&] { return folder.path_of(name).string(); };
  UniqueFd fd(::openat(folder.fd(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "open " + shown()));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Unexpected(io_error_from_errno(errno, "stat " + shown()));
  // Checked on the open descriptor, so the answer concerns the file that will be used, whatever
  // the name leads to by now. A link count above 1 means the file can also be reached under
  // another name.
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) {
    return Unexpected(IoError{IoErrorKind::InvalidInput, shown() + ": not a regular file owned by this user"});
  }
  // Opened without blocking only so that a FIFO planted under the name could
  // not hang the open; the file itself is used blocking.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool is_own_regular_file_in(const FolderHandle& folder, const std::string& name) {
  struct stat info {};
  // Looks at the entry without opening it and ignores the link count, so open_own_regular_file_in
  // can still refuse a file that passes here.
  return ::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
         info.st_uid == ::geteuid();
}

}  // namespace zib::platform
