#pragma once

// Folders that a download or copy creates below the destination folder the
// user named. The check is made on the real file system, not on the text
// of the path: every level below the root is opened without following a
// symbolic link, so a link planted in the destination ("dest/good ->
// ../outside") cannot carry a write out of it.

#include <filesystem>

#include <sys/types.h>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Makes sure `folder` is a real folder reached from `root` through real
// folders only, creating the missing levels with `mode` (subject to the
// umask). The root itself is taken as named and created when missing.
// `folder` must lie lexically at or below the root. Errors (InvalidInput):
// "refusing to write through the symbolic link {path}", "{path} lies
// outside {root}"; a level that is a file gives NotADirectory; the errors
// of opening or creating a level come with its path.
Expected<void, IoError> ensure_directory_beneath(const std::filesystem::path& root,
                                                 const std::filesystem::path& folder,
                                                 mode_t mode = 0777);

}  // namespace zib::platform
