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

// One read-modify-write of `file` under its update lock: `read(file)` gives
// the document, `change` edits it, `write(document)` saves it. A failed step
// ends the update with its error; nothing is written after a failed change.
template <typename Document, typename Read, typename Change, typename Write>
VoidResult update_under_lock(const std::filesystem::path& file, Read read, const Change& change,
                             Write write) {
  auto lock = lock_for_update(file);
  if (!lock) return platform::Unexpected(std::move(lock).error());
  Result<Document> document = read(file);
  if (!document) return platform::Unexpected(std::move(document).error());
  if (VoidResult changed = change(*document); !changed) return changed;
  return write(*document);
}

}  // namespace zib::infra
