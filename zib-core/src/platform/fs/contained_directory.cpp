/*
 * Walks from a root folder down to a folder below it, one component at a time, and hands back the
 * descriptor it ends on. The two paths are first compared as text, so a folder outside the root is
 * refused before anything is opened or created. The root is then opened as named, and each further
 * level relative to the one above. Writing and reading share this walk and differ in whether
 * absent folders are created.
 */
#include "platform/fs/contained_directory.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/fs/directory.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::platform {
namespace {

namespace fs = std::filesystem;

IoError refused(std::string text) { return IoError{IoErrorKind::InvalidInput, std::move(text)}; }

// The components of `folder` below `root`, or none when it is not below it.
std::optional<std::vector<fs::path>> levels_below(const fs::path& root, const fs::path& folder) {
  // Normalising first lets the components be compared one by one: root "dest/" and folder
  // "dest/a/./b/../c" leave the levels "a" and "c".
  const fs::path base = root.lexically_normal();
  const fs::path full = folder.lexically_normal();
  auto b = base.begin();
  auto f = full.begin();
  for (; b != base.end(); ++b) {
    // A trailing slash gives an empty last component and the root "." gives a dot; neither has a
    // counterpart in the folder.
    if (b->empty() || *b == ".") continue;
    while (f != full.end() && *f == ".") ++f;
    if (f == full.end() || *f != *b) return std::nullopt;
    ++f;
  }
  std::vector<fs::path> levels;
  for (; f != full.end(); ++f) {
    if (f->empty() || *f == ".") continue;
    // After normalising, ".." can stand only at the front, so one left here climbs above the root,
    // as with root "." and folder "../x".
    if (*f == "..") return std::nullopt;
    levels.push_back(*f);
  }
  return levels;
}

// O_NOFOLLOW covers just the last component of a path, so `name` must be a single component for
// the link check to hold.
UniqueFd open_level(int parent, const fs::path& name) {
  return UniqueFd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Why a level could not be opened as a folder; `verb` says what the link
// was refused for ("write", "read").
IoError level_failure(int parent, const fs::path& name, const fs::path& shown, int open_errno,
                      std::string_view verb) {
  // The errno of the failed open may not tell a link from a plain file, so the entry itself is
  // examined. That errno comes in as an argument because this call can overwrite it.
  struct stat info {};
  if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) {
      return refused("refusing to " + std::string(verb) + " through the symbolic link " + shown.string());
    }
    if (!S_ISDIR(info.st_mode)) {
      return io_error_from_errno(ENOTDIR, (verb == "write" ? "create folder " : "open folder ") + shown.string());
    }
  }
  return io_error_from_errno(open_errno, "open folder " + shown.string());
}

// Opens every level of `folder` below the already open `root`, without
// following a link; missing levels are created with `mode` when `create`.
Expected<FolderHandle, IoError> open_levels(UniqueFd current, const fs::path& start,
                                            const std::vector<fs::path>& levels, const fs::path& folder,
                                            std::optional<mode_t> create) {
  const std::string_view verb = create ? "write" : "read";
  fs::path shown = start;
  for (const fs::path& name : levels) {
    shown /= name;
    UniqueFd next = open_level(current.get(), name);
    if (!next.valid() && errno == ENOENT && create) {
      // EEXIST means the entry appeared since the failed open; the second open then decides
      // whether it is a real folder.
      if (::mkdirat(current.get(), name.c_str(), *create) != 0 && errno != EEXIST) {
        return Unexpected(io_error_from_errno(errno, "create folder " + shown.string()));
      }
      next = open_level(current.get(), name);
    }
    if (!next.valid()) return Unexpected(level_failure(current.get(), name, shown, errno, verb));
    // The next name is looked up in the folder just opened, even if a level above is renamed
    // meanwhile.
    current = std::move(next);
  }
  return FolderHandle(std::move(current), folder);
}

Expected<UniqueFd, IoError> open_root(const fs::path& start) {
  UniqueFd root(::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid()) return Unexpected(io_error_from_errno(errno, "open folder " + start.string()));
  return root;
}

}  // namespace

Expected<FolderHandle, IoError> ensure_directory_beneath(const fs::path& root, const fs::path& folder,
                                                         mode_t mode) {
  const auto levels = levels_below(root, folder);
  if (!levels) return Unexpected(refused(folder.string() + " lies outside " + root.string()));
  // An empty path cannot be opened, so an empty root stands for the current folder.
  const fs::path start = root.empty() ? fs::path(".") : root;
  if (auto made = ensure_directory(start, mode); !made) return Unexpected(std::move(made).error());
  auto opened = open_root(start);
  if (!opened) return Unexpected(std::move(opened).error());
  return open_levels(std::move(*opened), start, *levels, folder, mode);
}

Expected<FolderHandle, IoError> open_directory_beneath(const fs::path& root, const fs::path& folder) {
  const auto levels = levels_below(root, folder);
  if (!levels) return Unexpected(refused(folder.string() + " lies outside " + root.string()));
  const fs::path start = root.empty() ? fs::path(".") : root;
  auto opened = open_root(start);
  if (!opened) return Unexpected(std::move(opened).error());
  // Without a mode, an absent level ends the walk with its ENOENT.
  return open_levels(std::move(*opened), start, *levels, folder, std::nullopt);
}

}  // namespace zib::platform
