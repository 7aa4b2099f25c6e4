#pragma once

// A source file of a recursive upload or move, held open from the moment
// it is sent until its source is removed. Its folder is reached from the
// root of the walk through real folders only, and the file is opened
// without following a link: a folder or file swapped for a link after the
// walk looked at it cannot make the upload send (or the move remove) a
// file outside the tree. The folder stays open too, so that a moved source
// is removed through it, and only while its name still leads to the very
// file that was sent.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/expected.hpp"
#include "platform/fs/file_identity.hpp"
#include "platform/fs/folder_handle.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

class HeldSourceFile {
 public:
  // Opens `file`, lying below `root`, for reading. A link on the way or in
  // the file's place is refused (InvalidInput) with "refusing to read
  // through the symbolic link {path}"; anything but a regular file with
  // "{path}: not a regular file".
  static Expected<HeldSourceFile, IoError> open_beneath(const std::filesystem::path& root,
                                                        const std::filesystem::path& file);

  int fd() const { return file_.get(); }
  FileIdentity identity() const { return identity_; }
  const std::filesystem::path& path() const { return path_; }
  // "/proc/self/fd/{n}": the file that was opened, for code that reads by
  // path; valid while this object lives.
  std::filesystem::path read_path() const;

  // Removes the file's name through its folder's descriptor when it still
  // names the file that was opened (same device, inode and change time). A name that
  // now leads elsewhere is kept: "remove {path}: it is no longer the file
  // that was sent"; a missing one fails as the removal does.
  Expected<void, IoError> remove_if_unchanged() const;

  // The same once the file is no longer held: removes `file`, lying below
  // `root`, through its folder reached from the root through real folders
  // only, and only while its name leads to `sent`. With no file known to
  // have been sent, the name is kept just the same. A link on the way is
  // refused as open_beneath refuses it.
  static Expected<void, IoError> remove_beneath_if_same(const std::filesystem::path& root,
                                                        const std::filesystem::path& file,
                                                        std::optional<FileIdentity> sent);

 private:
  HeldSourceFile(FolderHandle folder, std::string name, std::filesystem::path path, UniqueFd file,
                 FileIdentity identity);

  FolderHandle folder_;
  std::string name_;
  std::filesystem::path path_;
  UniqueFd file_;
  FileIdentity identity_;
};

}  // namespace zib::platform
