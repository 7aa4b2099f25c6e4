#pragma once

// Files that a download keeps beside its destination, in a folder other
// people may write to. A new file is created exclusively and never through a
// symbolic link, so a name planted in advance cannot redirect the write; an
// existing one is opened again only when it is a regular file of this user
// with no other name (no link planted under the name, no hard link to some
// other file of the user).

#include <sys/types.h>

#include <filesystem>

#include "platform/base/expected.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Creates `path` for reading and writing with O_CREAT|O_EXCL|O_NOFOLLOW and
// `mode`; an existing entry of any kind fails with AlreadyExists.
Expected<UniqueFd, IoError> create_new_file(const std::filesystem::path& path, mode_t mode);

// Opens an existing `path` with `flags` plus O_NOFOLLOW and checks the open
// file: a link fails as the open does, and anything but a regular file of
// this user with one name fails with InvalidInput "{path}: not a regular
// file owned by this user". A missing file is NotFound.
Expected<UniqueFd, IoError> open_own_regular_file(const std::filesystem::path& path, int flags);

// Whether `path` itself (not a link's target) is a regular file owned by
// this user.
bool is_own_regular_file(const std::filesystem::path& path);

// The process's file mode creation mask, read without changing it.
mode_t current_umask();

}  // namespace zib::platform
