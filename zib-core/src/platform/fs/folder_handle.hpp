#pragma once

// An open folder that files are created, renamed and removed in by name
// relative to it (the *at calls). A path is looked up again at every use,
// so a folder swapped for a link between a check and a write could carry
// the write elsewhere; a descriptor stays on the folder that was opened,
// wherever that folder is moved and whatever takes its name.
//
// Copies share the one descriptor; it is closed with the last of them.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/expected.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

class FolderHandle {
 public:
  // No folder.
  FolderHandle() = default;
  // Takes an open folder descriptor; `path` names the folder in messages.
  FolderHandle(UniqueFd fd, std::filesystem::path path);

  // Opens `folder` as named, links on its way followed (a folder the user
  // named is theirs); "" is the current folder. Fails with "open folder
  // {path}: {reason}".
  static Expected<FolderHandle, IoError> open(const std::filesystem::path& folder);

  bool valid() const { return fd_ != nullptr; }
  int fd() const { return fd_->get(); }
  // The folder as it was named, for messages.
  const std::filesystem::path& path() const { return path_; }
  // "{path}/{name}", for messages.
  std::filesystem::path path_of(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::shared_ptr<const UniqueFd> fd_;
  std::filesystem::path path_;
};

// Files that a download keeps beside its destination, in a folder other
// people may write to: `name` is one component inside `folder`, and messages
// name "{folder}/{name}".

// Creates `name` for reading and writing with O_CREAT|O_EXCL|O_NOFOLLOW and
// `mode`; an existing entry of any kind fails with AlreadyExists.
Expected<UniqueFd, IoError> create_new_file_in(const FolderHandle& folder, const std::string& name, mode_t mode);

// Opens an existing `name` with `flags` plus O_NOFOLLOW; anything but a
// regular file of this user with one name fails with InvalidInput
// "{path}: not a regular file owned by this user". A missing file is
// NotFound.
Expected<UniqueFd, IoError> open_own_regular_file_in(const FolderHandle& folder, const std::string& name, int flags);

// Whether `name` itself (not a link's target) is a regular file of this user.
bool is_own_regular_file_in(const FolderHandle& folder, const std::string& name);

}  // namespace zib::platform
