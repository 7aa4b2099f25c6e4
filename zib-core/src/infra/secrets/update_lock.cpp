/*
 * Takes the lock that a save holds from its read to its write, so that two commands cannot
 * overwrite each other's changes. The caller must keep the returned lock until the write is done.
 */
#include "infra/secrets/update_lock.hpp"

#include <chrono>

#include "infra/secrets/private_files.hpp"

namespace zib::infra {

namespace {

// Holders only read, change and replace a small file; the wait is generous
// for a busy machine.
constexpr std::chrono::seconds kLockWait{30};

}  // namespace

Result<platform::FileLock> lock_for_update(const std::filesystem::path& file) {
  const auto directory = parent_directory_or_current(file);
  // The lock file lies beside `file`, so the folder must exist before the lock can be taken.
  if (!has_metadata(directory)) {
    if (auto created = ensure_private_directory(directory); !created) {
      return platform::Unexpected(CliError::io(platform::IoError{
          created.error().kind, "Failed to create config dir " + directory.string() + ": " +
                                    system_error_text(created.error())}));
    }
  }
  const auto lock_path = platform::lock_path_for(file);
  // A deadline on the steady clock is not moved by changes to the system time.
  auto lock = platform::FileLock::acquire(lock_path, std::chrono::steady_clock::now() + kLockWait);
  if (lock) return std::move(*lock);
  // Only a timeout means a competing holder and becomes a conflict; other failures stay I/O
  // errors.
  if (lock.error().kind == platform::IoErrorKind::TimedOut) {
    return platform::Unexpected(CliError::conflict("Timed out waiting for " + lock_path.string() +
                                                   "; another command is saving " + file.string()));
  }
  return platform::Unexpected(CliError::io(std::move(lock).error()));
}

}  // namespace zib::infra
