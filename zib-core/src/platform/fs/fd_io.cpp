/*
 * Loops over the system calls until the whole buffer is written or end of file is reached, since a
 * single call may move fewer bytes than asked. On failure, bytes already moved stay in the file or
 * in `out`.
 */
#include "platform/fs/fd_io.hpp"

#include <cerrno>

#include <unistd.h>

namespace zib::platform {

Expected<void, IoError> write_all(int fd, std::string_view data, std::string_view what) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Unexpected(io_error_from_errno(errno, "write " + std::string(what)));
    }
    if (written == 0) {
      return Unexpected(IoError{IoErrorKind::WriteZero,
                                "write " + std::string(what) + ": failed to write whole buffer"});
    }
    // Drops what was accepted: if 4 of 10 bytes were written, the next round offers the other 6.
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Expected<void, IoError> read_all(int fd, std::string& out, std::string_view what) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return Unexpected(io_error_from_errno(errno, "read " + std::string(what)));
    }
    // A count of zero is end of file; a short read is not, so the loop goes on after one.
    if (count == 0) return {};
    out.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace zib::platform
