/*
 * Reads a regular file into memory under a byte limit. The kind and size are checked on the open
 * descriptor before the first read, and the limit is checked again on each chunk, because the size
 * from fstat may be out of date or, as for many /proc files, 0.
 */
#include "platform/fs/regular_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/unique_fd.hpp"

namespace zib::platform {

namespace {

IoError too_large(const std::filesystem::path& path, std::size_t max_bytes) {
  return IoError{IoErrorKind::InvalidData,
                 "read " + path.string() + ": larger than " + std::to_string(max_bytes) + " bytes"};
}

}  // namespace

Expected<std::string, IoError> read_regular_file(const std::filesystem::path& path,
                                                 std::size_t max_bytes, FileLinks links) {
  // O_NONBLOCK lets the open of a FIFO return at once; it has no effect on
  // regular files.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  if (links == FileLinks::Refuse) flags |= O_NOFOLLOW;
  UniqueFd fd(::open(path.c_str(), flags));
  if (!fd.valid()) {
    // When links are followed, ELOOP means a chain of links that is too long or circular, so it
    // stays an ordinary open error.
    if (errno == ELOOP && links == FileLinks::Refuse) {
      return Unexpected(
          IoError{IoErrorKind::InvalidInput, "open " + path.string() + ": a symbolic link"});
    }
    return Unexpected(io_error_from_errno(errno, "open " + path.string()));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return Unexpected(io_error_from_errno(errno, "stat " + path.string()));
  }
  // A read-only open of a folder succeeds, so it has to be caught here. EISDIR supplies the
  // system's text, while the kind is set to InvalidInput to match the other refusals.
  if (S_ISDIR(info.st_mode)) {
    IoError error = io_error_from_errno(EISDIR, "read " + path.string());
    error.kind = IoErrorKind::InvalidInput;
    return Unexpected(std::move(error));
  }
  if (!S_ISREG(info.st_mode)) {
    return Unexpected(
        IoError{IoErrorKind::InvalidInput, "read " + path.string() + ": not a regular file"});
  }
  // A file of exactly max_bytes is accepted. The check also bounds the reservation below.
  if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > max_bytes) {
    return Unexpected(too_large(path, max_bytes));
  }

  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  while (true) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      // A signal interrupted the call before it read anything, so the read is simply repeated.
      if (errno == EINTR) continue;
      return Unexpected(io_error_from_errno(errno, "read " + path.string()));
    }
    if (count == 0) return content;
    // Checked before the append, so content never exceeds the limit: with max_bytes 100 and 90
    // bytes held, a chunk of 10 is taken and one of 11 is refused.
    if (content.size() + static_cast<std::size_t>(count) > max_bytes) {
      return Unexpected(too_large(path, max_bytes));
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace zib::platform
