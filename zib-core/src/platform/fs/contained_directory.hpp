#pragma once

// Folders that a download or copy creates below the destination folder the
// user named, and the folders of a source tree read below its root. The
// check is made on the real file system, not on the text of the path:
// every level below the root is opened without following a symbolic link,
// so a link planted in the destination ("dest/good -> ../outside") cannot
// carry a write out of it, nor a link in a source a read.

#include <filesystem>

#include <sys/types.h>

#include "platform/base/expected.hpp"
#include "platform/fs/folder_handle.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Makes sure `folder` is a real folder reached from `root` through real
// folders only, creating the missing levels with `mode` (subject to the
// umask). The root itself is taken as named and created when missing.
// `folder` must lie lexically at or below the root. Errors (InvalidInput):
// "refusing to write through the symbolic link {path}", "{path} lies
// outside {root}"; a level that is a file gives NotADirectory; the errors
// of opening or creating a level come with its path.
//
// Gives the folder opened at the end of that walk (named `folder` in
// messages): the files of the folder are to be created, renamed and
// removed relative to it, since its path may lead elsewhere a moment later.
Expected<FolderHandle, IoError> ensure_directory_beneath(const std::filesystem::path& root,
                                                         const std::filesystem::path& folder,
                                                         mode_t mode = 0777);

// The same for reading: opens the existing `folder` through real folders
// only, creating nothing. A link on the way is refused (InvalidInput)
// with "refusing to read through the symbolic link {path}".
Expected<FolderHandle, IoError> open_directory_beneath(const std::filesystem::path& root,
                                                       const std::filesystem::path& folder);

}  // namespace zib::platform
