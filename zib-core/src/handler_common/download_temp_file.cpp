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

DestinationEntry destination_entry(const platform::FolderHandle& folder, const fs::path& destination) {
  const std::string last = destination.filename().native();
  if (last.empty() || last == "." || last == "..") return {AT_FDCWD, destination.native()};
  return {folder.fd(), last};
}

platform::Expected<void, CliError> take_destination_mode(int fd, const DestinationEntry& entry,
                                                         const fs::path& destination, mode_t new_file_mode) {
  struct stat replaced {};
  mode_t mode = new_file_mode;
  if (::fstatat(entry.dirfd, entry.name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(replaced.st_mode)) {
    mode = replaced.st_mode & 0777;
  }
  if (::fchmod(fd, mode) != 0) return Unexpected(CliError::io_errno(errno, "chmod " + destination.string()));
  return {};
}

platform::Expected<DownloadTempFile, CliError> DownloadTempFile::create(const fs::path& destination,
                                                                       CompanionFolders& folders,
                                                                       platform::FolderHandle folder) {
  const std::string prefix = companion_prefix(destination, folders.naming()) + std::to_string(::getpid()) + "-";
  const auto random_name = [&] { return prefix + platform::hex_encode(platform::random_bytes(kNameRandomBytes)); };
  if (!folder.valid()) {
    // Opened as named; a failure reads as the failure to create the file.
    const fs::path named = companion_folder(destination);
    platform::UniqueFd fd(::open(named.empty() ? "." : named.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
      const int error = errno;
      return Unexpected(CliError::io_errno(error, "create " + (named / random_name()).string()));
    }
    folder = platform::FolderHandle(std::move(fd), named);
  }
  folders.remove_ended_runs_files(destination, folder);
  for (int attempt = 0;; ++attempt) {
    std::string name = random_name();
    auto created = platform::create_new_file_in(folder, name, 0600);
    if (created) {
      return DownloadTempFile(std::move(folder), std::move(name), destination, std::move(created).value(),
                              folders.new_file_mode());
    }
    if (created.error().kind != platform::IoErrorKind::AlreadyExists || attempt + 1 == kCreateAttempts) {
      return Unexpected(CliError::io(std::move(created).error()));
    }
  }
}

platform::Expected<DownloadTempFile, CliError> DownloadTempFile::create(const fs::path& destination,
                                                                       TempFileNaming naming,
                                                                       platform::FolderHandle folder) {
  CompanionFolders folders(naming);
  return create(destination, folders, std::move(folder));
}

DownloadTempFile::DownloadTempFile(platform::FolderHandle folder, std::string name, fs::path destination,
                                   platform::UniqueFd fd, mode_t new_file_mode)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      path_(folder_.path_of(name_)),
      destination_(std::move(destination)),
      fd_(std::move(fd)),
      new_file_mode_(new_file_mode) {}

DownloadTempFile::DownloadTempFile(DownloadTempFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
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
  const DestinationEntry target = destination_entry(folder_, destination_);
  if (auto mode = take_destination_mode(keeper.get(), target, destination_, new_file_mode_); !mode) {
    discard();
    return mode;
  }
  if (::renameat(folder_.fd(), name_.c_str(), target.dirfd, target.name.c_str()) != 0) {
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
  const DestinationEntry target = destination_entry(folder_, destination_);
  if (::renameat2(folder_.fd(), name_.c_str(), target.dirfd, target.name.c_str(), RENAME_NOREPLACE) != 0) {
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
  ::unlinkat(folder_.fd(), name_.c_str(), 0);
}

}  // namespace zib::handler_common
