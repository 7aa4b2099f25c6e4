#pragma once

// The lock that serialises every read-modify-write of a shared settings file
// (config.toml, credentials.toml): a companion "<file>.lock" beside it.

#include <filesystem>

#include "infra/result.hpp"
#include "platform/fs/file_lock.hpp"

namespace zib::infra {

// Creates the file's folder (mode 0700) when missing and takes the file's
// exclusive lock, waiting up to 30 seconds. Errors: I/O "Failed to create
// config dir {}: {}"; I/O errors of the lock file; conflict "Timed out
// waiting for {lock path}; another command is saving {file}".
Result<platform::FileLock> lock_for_update(const std::filesystem::path& file);

}  // namespace zib::infra
