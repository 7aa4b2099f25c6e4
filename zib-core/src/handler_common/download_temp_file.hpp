#pragma once

// The temporary companion file of a download, shared by the drive and the
// object-storage clients. It lies beside the destination (so the finished
// file moves into place with one rename) under the name
// "{lead}{file name}{marker}{pid}-{16 hex digits}" (companion_folders.hpp):
// the process id tells a later run whether the file's owner still runs, and
// the random digits keep the name from being guessed and planted in
// advance. The file is created exclusively, never through a link, readable
// by this user only while it is written.
//
// A run that ends in any way but success removes its file. A run that was
// killed cannot; the next download to the same destination removes the
// companion files of runs whose process has ended.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "agent/error.hpp"
#include "handler_common/companion_folders.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/folder_handle.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::handler_common {

class DownloadTempFile {
 public:
  // Removes the leftovers of ended runs for this destination, then creates
  // a new companion file. The downloads of one command pass the folders
  // they share; a lone download may pass just the naming.
  //
  // `folder` is the destination's folder, opened by a walk that stayed
  // inside the destination tree: the companion file is created, renamed
  // and removed relative to it, never through the folder's path again.
  // Without it the destination's folder is opened as named.
  static platform::Expected<DownloadTempFile, agent::CliError> create(const std::filesystem::path& destination,
                                                                     CompanionFolders& folders,
                                                                     platform::FolderHandle folder = {});
  static platform::Expected<DownloadTempFile, agent::CliError> create(const std::filesystem::path& destination,
                                                                     TempFileNaming naming,
                                                                     platform::FolderHandle folder = {});

  DownloadTempFile(DownloadTempFile&& other) noexcept;
  DownloadTempFile& operator=(DownloadTempFile&&) = delete;
  DownloadTempFile(const DownloadTempFile&) = delete;
  DownloadTempFile& operator=(const DownloadTempFile&) = delete;
  // Removes the file unless it was moved into place.
  ~DownloadTempFile();

  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& destination() const { return destination_; }
  // The open file; valid until commit() or discard().
  int fd() const { return fd_.get(); }
  // Empties the file for a new attempt. A file that is still empty is not
  // truncated: some file systems flush a file truncated to nothing as soon
  // as it is closed, which would cost every small download a write-out.
  platform::Expected<void, agent::CliError> restart();

  // Gives the file the permission bits of the file it replaces (those of a
  // new file when there is none), closes it and renames it over the
  // destination. On any failure the companion file is removed; only when
  // the bits of a newly created destination cannot be set after its move
  // does it stay, private to this user, with the error returned.
  platform::Expected<void, agent::CliError> commit();
  // Closes and removes the file now.
  void discard() noexcept;

 private:
  DownloadTempFile(platform::FolderHandle folder, std::string name, std::filesystem::path destination,
                   platform::UniqueFd fd, mode_t new_file_mode);
  // Moves the file where no destination exists yet; nullopt when one does
  // (nothing changed then), else the outcome. `fd` is the file's.
  std::optional<platform::Expected<void, agent::CliError>> move_to_new_destination(int fd);

  platform::FolderHandle folder_;  // holds the file and (but for a folder-like name) the destination
  std::string name_;               // the file's name in `folder_`
  std::filesystem::path path_;     // for messages
  std::filesystem::path destination_;
  platform::UniqueFd fd_;
  mode_t new_file_mode_;  // the bits when no file is replaced
  bool done_ = false;  // moved into place or removed
};

// Where a finished file goes: `name` relative to the folder descriptor
// `dirfd` (AT_FDCWD with the whole path for a destination whose last
// component names a folder).
struct DestinationEntry {
  int dirfd;
  std::string name;
};
DestinationEntry destination_entry(const platform::FolderHandle& folder, const std::filesystem::path& destination);

// Sets the permission bits a file moved over `destination` (looked at as
// `entry`) keeps: those of the regular file there now, else
// `new_file_mode`.
platform::Expected<void, agent::CliError> take_destination_mode(int fd, const DestinationEntry& entry,
                                                                const std::filesystem::path& destination,
                                                                mode_t new_file_mode);

}  // namespace zib::handler_common
