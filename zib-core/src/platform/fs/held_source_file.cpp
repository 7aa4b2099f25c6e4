/*
 * Opens a source file through a walk of real folders, and records its identity from the open
 * descriptor. Removal compares that identity with what the name leads to at that time and unlinks
 * through the folder's descriptor. It works either on the held object, whose folder is still open,
 * or from an identity the caller kept, in which case the folder is walked to again.
 */
#include "platform/fs/held_source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/contained_directory.hpp"

namespace zib::platform {

namespace fs = std::filesystem;

namespace {

// Unlinks `name` in `folder` while it still names `sent`; `path` names it
// in messages.
Expected<void, IoError> remove_in_if_same(const FolderHandle& folder, const std::string& name, const fs::path& path,
                                          const std::optional<FileIdentity>& sent) {
  struct stat now {};
  if (::fstatat(folder.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return Unexpected(io_error_from_errno(errno, "remove " + path.string()));
  }
  // An empty `sent` compares unequal to any identity, so the name is then kept. The change time
  // counts too: a write or chmod after the file was opened also stops the removal.
  if (sent != identity_of(now)) {
    return Unexpected(IoError{IoErrorKind::Other, "remove " + path.string() + ": it is no longer the file that was sent"});
  }
  if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) {
    return Unexpected(io_error_from_errno(errno, "remove " + path.string()));
  }
  return {};
}

}  // namespace

HeldSourceFile::HeldSourceFile(FolderHandle folder, std::string name, fs::path path, UniqueFd file,
                               FileIdentity identity)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      path_(std::move(path)),
      file_(std::move(file)),
      identity_(identity) {}

Expected<HeldSourceFile, IoError> HeldSourceFile::open_beneath(const fs::path& root, const fs::path& file) {
  // For root "src" and file "src/a/b.txt" the walk opens "src/a", and "b.txt" is then opened
  // inside it.
  auto folder = open_directory_beneath(root, file.parent_path());
  if (!folder) return Unexpected(std::move(folder).error());
  const std::string name = file.filename().native();
  // Without blocking, so that a FIFO put in the file's place cannot hang
  // the open; the file itself is read blocking.
  UniqueFd fd(::openat(folder->fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    // Saved first, because the fstatat below can overwrite errno.
    const int error = errno;
    struct stat entry {};
    if (error == ELOOP ||
        (::fstatat(folder->fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode))) {
      return Unexpected(IoError{IoErrorKind::InvalidInput, "refusing to read through the symbolic link " + file.string()});
    }
    return Unexpected(io_error_from_errno(error, "open " + file.string()));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Unexpected(io_error_from_errno(errno, "stat " + file.string()));
  // A FIFO opens at once for non-blocking reading, so its type has to be checked after the open.
  if (!S_ISREG(info.st_mode)) return Unexpected(IoError{IoErrorKind::InvalidInput, file.string() + ": not a regular file"});
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // The identity comes from fstat on the descriptor, so it describes the file being read even if
  // the name was replaced since.
  return HeldSourceFile(std::move(folder).value(), name, file, std::move(fd),
                        identity_of(info));
}

// Holds a descriptor number of this process, so another process cannot use the path to reach the
// file.
fs::path HeldSourceFile::read_path() const { return "/proc/self/fd/" + std::to_string(file_.get()); }

Expected<void, IoError> HeldSourceFile::remove_if_unchanged() const {
  return remove_in_if_same(folder_, name_, path_, identity_);
}

Expected<void, IoError> HeldSourceFile::remove_beneath_if_same(const fs::path& root, const fs::path& file,
                                                               std::optional<FileIdentity> sent) {
  // Repeats the walk because no folder is held here; a link that has since taken the place of a
  // level is refused before the name is looked at.
  auto folder = open_directory_beneath(root, file.parent_path());
  if (!folder) return Unexpected(std::move(folder).error());
  return remove_in_if_same(*folder, file.filename().native(), file, sent);
}

}  // namespace zib::platform
