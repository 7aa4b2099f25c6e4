#include "handler_common/download_temp_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/fs/owned_file.hpp"

namespace zib::handler_common {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr std::size_t kNameRandomBytes = 8;
constexpr int kCreateAttempts = 8;

}  // namespace

platform::Expected<void, CliError> take_destination_mode(int fd, const fs::path& destination, mode_t new_file_mode) {
  struct stat replaced {};
  mode_t mode = new_file_mode;
  if (::lstat(destination.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) mode = replaced.st_mode & 0777;
  if (::fchmod(fd, mode) != 0) return Unexpected(CliError::io_errno(errno, "chmod " + destination.string()));
  return {};
}

platform::Expected<void, CliError> take_destination_mode(int fd, const fs::path& destination) {
  return take_destination_mode(fd, destination, 0666 & ~platform::current_umask());
}

platform::Expected<DownloadTempFile, CliError> DownloadTempFile::create(const fs::path& destination,
                                                                       CompanionFolders& folders) {
  folders.remove_ended_runs_files(destination);
  const fs::path folder = companion_folder(destination);
  const std::string prefix = companion_prefix(destination, folders.naming()) + std::to_string(::getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    fs::path path = folder / (prefix + platform::hex_encode(platform::random_bytes(kNameRandomBytes)));
    auto created = platform::create_new_file(path, 0600);
    if (created) {
      return DownloadTempFile(std::move(path), destination, std::move(created).value(), folders.new_file_mode());
    }
    if (created.error().kind != platform::IoErrorKind::AlreadyExists || attempt + 1 == kCreateAttempts) {
      return Unexpected(CliError::io(std::move(created).error()));
    }
  }
}

platform::Expected<DownloadTempFile, CliError> DownloadTempFile::create(const fs::path& destination,
                                                                       TempFileNaming naming) {
  CompanionFolders folders(naming);
  return create(destination, folders);
}

DownloadTempFile::DownloadTempFile(fs::path path, fs::path destination, platform::UniqueFd fd, mode_t new_file_mode)
    : path_(std::move(path)), destination_(std::move(destination)), fd_(std::move(fd)), new_file_mode_(new_file_mode) {}

DownloadTempFile::DownloadTempFile(DownloadTempFile&& other) noexcept
    : path_(std::move(other.path_)),
      destination_(std::move(other.destination_)),
      fd_(std::move(other.fd_)),
      new_file_mode_(other.new_file_mode_),
      done_(std::exchange(other.done_, true)) {}

DownloadTempFile::~DownloadTempFile() { discard(); }

platform::Expected<void, CliError> DownloadTempFile::restart() {
  // Seeking to the end tells the size; an empty file is then also at its
  // start, with nothing to truncate.
  const off_t end = ::lseek(fd_.get(), 0, SEEK_END);
  if (end == 0) return {};
  if (end < 0 || ::ftruncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) != 0) {
    return Unexpected(CliError::io_errno(errno, "truncate " + path_.string()));
  }
  return {};
}

platform::Expected<void, CliError> DownloadTempFile::commit() {
  // A second descriptor outlives the close, so that the file's permission
  // bits can still be set once it is in place; the close itself comes
  // first, so that a file whose writing failed late never replaces anything.
  platform::UniqueFd keeper(::dup(fd_.get()));
  if (!keeper.valid()) {
    const int error = errno;
    discard();
    return Unexpected(CliError::io_errno(error, "dup " + path_.string()));
  }
  if (const int error = fd_.close_now(); error != 0) {
    discard();
    return Unexpected(CliError::io_errno(error, "close " + path_.string()));
  }
  if (auto created = move_to_new_destination(keeper.get()); created) return *created;
  if (auto mode = take_destination_mode(keeper.get(), destination_, new_file_mode_); !mode) {
    discard();
    return mode;
  }
  if (::rename(path_.c_str(), destination_.c_str()) != 0) {
    const int error = errno;
    discard();
    return Unexpected(CliError::io_errno(error, "rename " + path_.string() + " to " + destination_.string()));
  }
  done_ = true;
  return {};
}

std::optional<platform::Expected<void, CliError>> DownloadTempFile::move_to_new_destination(int fd) {
  // Most downloads create their destination. Moved only where nothing is,
  // the file needs no look at the destination first (a look-up that waits
  // on the folder's lock behind the other downloads into it); it keeps its
  // private bits until it is in place, then takes those of a new file.
  if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    // Something is there (or the file system cannot tell): the caller
    // replaces it the ordinary way.
    if (error == EEXIST || error == EINVAL || error == ENOSYS) return std::nullopt;
    discard();
    return Unexpected(CliError::io_errno(error, "rename " + path_.string() + " to " + destination_.string()));
  }
  done_ = true;
  if (::fchmod(fd, new_file_mode_) != 0) {
    return Unexpected(CliError::io_errno(errno, "chmod " + destination_.string()));
  }
  return platform::Expected<void, CliError>{};
}

void DownloadTempFile::discard() noexcept {
  fd_.reset();
  if (done_) return;
  done_ = true;
  ::unlink(path_.c_str());
}

}  // namespace zib::handler_common
