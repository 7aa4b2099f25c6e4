/*
 * Exports a set of files in two passes: the first looks for taken paths, the second creates
 * folders and files in the order given. The first pass keeps a known conflict from leaving
 * anything behind; the second relies on exclusive creation for paths taken in the meantime. Both
 * report a taken path through the same helper, so the caller sees one kind of conflict.
 */
#include "handler_common/skill_pack_files.hpp"

#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "platform/io/io_error.hpp"

namespace zib::handler_common {
namespace {

using agent::CliError;
using platform::Unexpected;

CliError taken(const std::filesystem::path& path) {
  return CliError::conflict("skill export target '" + path.string() + "' already exists");
}

CliError io_failure(std::string_view what, const std::filesystem::path& path, const std::error_code& error) {
  return CliError::io(platform::IoError{platform::io_error_kind_from_errno(error.value()),
                                        std::string(what) + " " + path.string() + ": " + error.message()});
}

platform::Expected<void, CliError> write_new_file(const std::filesystem::path& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return Unexpected(taken(path));
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "create " + path.string())));
  }
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    // A signal may interrupt the call before any byte is written; the same range is then tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close may overwrite errno, so the reason for the failed write is kept first.
      int saved = errno;
      ::close(fd);
      return Unexpected(CliError::io(platform::io_error_from_errno(saved, "write " + path.string())));
    }
    // write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the 6
    // from offset 4.
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    return Unexpected(CliError::io(platform::io_error_from_errno(errno, "close " + path.string())));
  }
  return {};
}

}  // namespace

bool has_path_entry(const std::filesystem::path& path) {
  std::error_code error;
  // A missing path sets the error and so gives false, as does a path that cannot be examined. The
  // error is tested second because the call fills it in.
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::none && !error;
}

platform::Expected<std::vector<std::filesystem::path>, CliError> write_skill_pack_files(
    const std::filesystem::path& dir, const std::vector<SkillPackFile>& files) {
  for (const SkillPackFile& file : files) {
    if (has_path_entry(file.path)) return Unexpected(taken(file.path));
  }
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return Unexpected(io_failure("create directory", dir, error));
  std::vector<std::filesystem::path> written;
  for (const SkillPackFile& file : files) {
    std::filesystem::create_directories(file.path.parent_path(), error);
    if (error) return Unexpected(io_failure("create directory", file.path.parent_path(), error));
    // Two entries with the same path both pass the first check; the second one then fails here as
    // a conflict.
    if (auto done = write_new_file(file.path, file.text); !done) return Unexpected(std::move(done.error()));
    written.push_back(file.path);
  }
  return written;
}

}  // namespace zib::handler_common
