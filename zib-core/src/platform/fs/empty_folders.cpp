#include "platform/fs/empty_folders.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/unique_fd.hpp"

namespace zib::platform {
namespace {

namespace fs = std::filesystem;

UniqueFd open_real_folder(int parent, const char* name) {
  return UniqueFd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether a failed open, stat or removal means the entry changed under
// the name (gone, filled, or now a link or a file): it is then left alone.
bool changed_meanwhile(int error_number) {
  return error_number == ENOENT || error_number == ENOTDIR || error_number == ELOOP ||
         error_number == ENOTEMPTY || error_number == EEXIST;
}

// The names in the open `folder`, read through a descriptor of their own.
Expected<std::vector<std::string>, IoError> names_in(int folder, const fs::path& shown) {
  const auto failure = [&](int error_number) { return io_error_from_errno(error_number, "read directory " + shown.string()); };
  const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return Unexpected(failure(errno));
  DIR* listing = ::fdopendir(own);
  if (listing == nullptr) {
    const int error_number = errno;
    ::close(own);
    return Unexpected(failure(error_number));
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int error_number = errno;
  ::closedir(listing);
  if (error_number != 0) return Unexpected(failure(error_number));
  return names;
}

// Removes the empty folders below the open `folder`, deepest first; true
// when nothing is left in it.
Expected<bool, IoError> empty_below(int folder, const fs::path& shown) {
  auto names = names_in(folder, shown);
  if (!names) return Unexpected(std::move(names).error());
  bool empty = true;
  for (const std::string& name : *names) {
    struct stat entry {};
    if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) empty = false;
      continue;
    }
    if (!S_ISDIR(entry.st_mode)) {
      empty = false;
      continue;
    }
    const fs::path child_shown = shown / name;
    const UniqueFd child = open_real_folder(folder, name.c_str());
    if (!child.valid()) {
      const int error_number = errno;
      if (error_number == ENOENT) continue;
      if (changed_meanwhile(error_number)) {
        empty = false;
        continue;
      }
      return Unexpected(io_error_from_errno(error_number, "open folder " + child_shown.string()));
    }
    auto child_empty = empty_below(child.get(), child_shown);
    if (!child_empty) return Unexpected(std::move(child_empty).error());
    if (!*child_empty) {
      empty = false;
      continue;
    }
    // By name in the held folder: whatever took the name meanwhile, the
    // removal stays in it, and a link there is refused (ENOTDIR).
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) {
      const int error_number = errno;
      if (error_number == ENOENT) continue;
      if (changed_meanwhile(error_number)) {
        empty = false;
        continue;
      }
      return Unexpected(io_error_from_errno(error_number, "remove " + child_shown.string()));
    }
  }
  return empty;
}

// The root's name without the trailing "/", and the folder holding it;
// none when the name cannot be removed from its folder ("/", ".", "..").
struct RootEntry {
  fs::path folder;
  std::string name;
};
std::optional<RootEntry> root_entry(const fs::path& root) {
  std::string text = root.native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const fs::path trimmed(text);
  std::string name = trimmed.filename().native();
  if (name.empty() || name == "." || name == ".." || name == "/") return std::nullopt;
  fs::path folder = trimmed.parent_path();
  if (folder.empty()) folder = ".";
  return RootEntry{std::move(folder), std::move(name)};
}

// Removes the emptied root by name in its folder, only while that name is
// still the real folder that was emptied (not a link to it).
Expected<void, IoError> remove_root(const fs::path& root, const struct stat& emptied) {
  const auto entry = root_entry(root);
  if (!entry) return {};
  const UniqueFd folder(::open(entry->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return Unexpected(io_error_from_errno(errno, "open folder " + entry->folder.string()));
  struct stat named {};
  if (::fstatat(folder.get(), entry->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (!S_ISDIR(named.st_mode) || named.st_dev != emptied.st_dev || named.st_ino != emptied.st_ino) return {};
  if (::unlinkat(folder.get(), entry->name.c_str(), AT_REMOVEDIR) != 0 && !changed_meanwhile(errno)) {
    return Unexpected(io_error_from_errno(errno, "remove " + root.string()));
  }
  return {};
}

}  // namespace

Expected<void, IoError> remove_empty_folders(const fs::path& root) {
  if (root.empty()) return {};
  const UniqueFd top(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!top.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Unexpected(io_error_from_errno(errno, "open folder " + root.string()));
  }
  struct stat opened {};
  if (::fstat(top.get(), &opened) != 0) return Unexpected(io_error_from_errno(errno, "open folder " + root.string()));
  auto empty = empty_below(top.get(), root);
  if (!empty) return Unexpected(std::move(empty).error());
  if (!*empty) return {};
  return remove_root(root, opened);
}

}  // namespace zib::platform
