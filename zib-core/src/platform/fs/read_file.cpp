/*
 * Reads a whole file into a string, following links and accepting other kinds than regular files.
 */
#include "platform/fs/read_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/fs/fd_io.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::platform {

Expected<std::string, IoError> read_file(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "open " + path.string()));

  std::string content;
  struct stat info {};
  // The size is only a hint for the allocation: a pipe, or a /proc file that reports size 0, goes
  // on to read_all without a reservation.
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  auto read = read_all(fd.get(), content, path.string());
  if (!read) return Unexpected(std::move(read).error());
  return content;
}

}  // namespace zib::platform
