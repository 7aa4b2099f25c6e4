/*
 * Opens files by name and admits only regular ones. open_kept_file opens without waiting and
 * without following a link at the name, judges the open descriptor with fstat, and only then makes
 * it blocking and cuts it. Since the descriptor is judged and not the path, a name swapped after
 * the open cannot change which file is used. read_kept_file goes through the same steps before it
 * loads the content.
 */
#include "platform/fs/kept_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/fd_io.hpp"

namespace zib::platform {

IoError kept_file_refusal(std::string_view shown_path, std::string_view what) {
  return IoError{IoErrorKind::InvalidInput, "open " + std::string(shown_path) + ": " + std::string(what)};
}

Expected<UniqueFd, IoError> open_kept_file(const std::filesystem::path& path, int flags, mode_t mode,
                                           std::string_view shown_as) {
  const std::string shown = shown_as.empty() ? path.string() : std::string(shown_as);
  const bool truncate = (flags & O_TRUNC) != 0;
  // O_NONBLOCK lets the open of a FIFO return at once (a write-only open of
  // one without a reader fails with ENXIO); it changes nothing for regular
  // files and is cleared below.
  const int open_flags = (flags & ~O_TRUNC) | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd fd(::open(path.c_str(), open_flags, mode));
  if (!fd.valid()) {
    // Saved first, because building the messages below may allocate and change errno.
    const int error = errno;
    if (error == ELOOP) return Unexpected(kept_file_refusal(shown, "a symbolic link"));
    if (error == ENXIO || error == ENODEV) return Unexpected(kept_file_refusal(shown, "not a regular file"));
    return Unexpected(io_error_from_errno(error, "open " + shown));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Unexpected(io_error_from_errno(errno, "stat " + path.string()));
  if (!S_ISREG(info.st_mode)) return Unexpected(kept_file_refusal(shown, "not a regular file"));
  // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
  // O_NONBLOCK is taken out; an O_APPEND given in `flags` survives.
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    return Unexpected(io_error_from_errno(errno, "open " + shown));
  }
  // An empty file, such as one that O_CREAT has just made, needs no cut.
  if (truncate && info.st_size != 0 && ::ftruncate(fd.get(), 0) != 0) {
    return Unexpected(io_error_from_errno(errno, "truncate " + path.string()));
  }
  return fd;
}

Expected<std::string, IoError> read_kept_file(const std::filesystem::path& path) {
  auto fd = open_kept_file(path, O_RDONLY);
  if (!fd) return Unexpected(std::move(fd).error());
  std::string content;
  struct stat info {};
  // The size only saves regrowth of the string, so a failed fstat is no error here.
  if (::fstat(fd->get(), &info) == 0 && info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  if (auto read = read_all(fd->get(), content, path.string()); !read) return Unexpected(std::move(read).error());
  return content;
}

}  // namespace zib::platform
