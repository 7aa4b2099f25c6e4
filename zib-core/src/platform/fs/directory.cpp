/*
 * Creates a folder together with its absent parents by growing the path one component at a time
 * and making each prefix that is not yet a folder.
 */
#include "platform/fs/directory.hpp"

#include <cerrno>

#include <sys/stat.h>

namespace zib::platform {
namespace {

// Uses stat, which follows links, so a link to a folder counts as a folder.
bool is_folder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Expected<void, IoError> make_one_directory(const std::filesystem::path& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) == 0) return {};
  const int error = errno;
  // Another process may have created the folder since the caller looked, so an existing entry is
  // an error only when it is not a folder.
  if (error == EEXIST) {
    if (is_folder(path)) return {};
    return Unexpected(io_error_from_errno(ENOTDIR, "create folder " + path.string()));
  }
  return Unexpected(io_error_from_errno(error, "create folder " + path.string()));
}

}  // namespace

Expected<void, IoError> ensure_directory(const std::filesystem::path& path, mode_t mode) {
  if (path.empty()) {
    return Unexpected(IoError{IoErrorKind::InvalidInput, "create folder: empty path"});
  }
  if (is_folder(path)) return {};

  std::filesystem::path partial;
  // "/a/b" is tried as "/a", then "/a/b"; the root and ".." join the prefix but are not created
  // themselves.
  for (const auto& component : path.lexically_normal()) {
    partial /= component;
    if (component.empty() || component == partial.root_path()) continue;
    if (component == "." || component == "..") continue;
    if (is_folder(partial)) continue;
    auto made = make_one_directory(partial, mode);
    if (!made) return made;
  }
  return {};
}

}  // namespace zib::platform
