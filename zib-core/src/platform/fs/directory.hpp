#pragma once

#include <filesystem>

#include <sys/types.h>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Makes sure `path` is a folder, creating it and any missing parents. Folders
// it creates get `mode` (subject to the umask); existing ones keep theirs.
// Something other than a folder in the way is an error.
Expected<void, IoError> ensure_directory(const std::filesystem::path& path, mode_t mode);

}  // namespace zib::platform
