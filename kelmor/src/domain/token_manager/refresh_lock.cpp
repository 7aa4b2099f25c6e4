/*
 * Serialises OAuth refreshes per credentials file and profile, in two layers taken in a fixed
 * order. acquire_refresh_lock derives the lock path, takes the timed mutex registered under that
 * path, then the file lock, and empties the file once it is locked. Both holds move into a
 * RefreshLockGuard, whose destructor gives them back in reverse order. The mutex registry is the
 * state shared between threads.
 */
#include "kelmor/src/domain/token_manager/refresh_lock.hpp"

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/crypto/sha256.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::domain {
namespace {

// "10 seconds" for the default wait; a wait of a part of a second is told in
// milliseconds.
std::string wait_length_text(std::chrono::milliseconds timeout) {
  const auto count = timeout.count();
  // 1500 ms gives "1500 milliseconds", 1000 ms gives "1 second", and a zero wait gives "0
  // seconds".
  if (count % 1000 != 0) return std::to_string(count) + (count == 1 ? " millisecond" : " milliseconds");
  const auto seconds = count / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

agent::CliError timeout_error(std::chrono::milliseconds timeout) {
  return agent::CliError::conflict("timed out waiting " + wait_length_text(timeout) +
                                   " for another OAuth refresh to finish");
}

agent::CliError io_error(const std::string& what, int error_number) {
  return agent::CliError::io(platform::IoError{platform::io_error_kind_from_errno(error_number),
                                               what + ": " + std::strerror(error_number)});
}

// Empties the locked file, so nothing an earlier holder or a hand edit
// left in it stays; a file with a second name is not ours to empty.
platform::Expected<void, agent::CliError> cut_lock_file(const platform::FileLock& lock,
                                                        const std::filesystem::path& lock_path) {
  struct stat info{};
  if (::fstat(lock.descriptor(), &info) != 0) return platform::Unexpected(io_error("stat " + lock_path.string(), errno));
  // Leaving the file alone still counts as success, because the lock itself is held whatever the
  // file contains.
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return {};
  if (::ftruncate(lock.descriptor(), 0) != 0) {
    return platform::Unexpected(io_error("truncate " + lock_path.string(), errno));
  }
  return {};
}

std::shared_ptr<std::timed_mutex> registry_entry(const std::filesystem::path& lock_path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::shared_ptr<std::timed_mutex>> registry;
  // Guards the map alone and is released on return, so waiting for one path's timed mutex does not
  // block lookups of other paths.
  std::lock_guard lock(registry_mutex);
  auto& entry = registry[lock_path.string()];
  if (!entry) entry = std::make_shared<std::timed_mutex>();
  return entry;
}

}  // namespace

platform::Expected<std::filesystem::path, agent::CliError> refresh_lock_path(
    const std::filesystem::path& credentials_path, const std::string& profile) {
  std::filesystem::path absolute = credentials_path;
  if (!absolute.is_absolute()) {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return platform::Unexpected(io_error("cannot read the current directory", ec.value()));
    absolute = cwd / credentials_path;
  }
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(absolute, ec);
  // canonical fails for a file that does not exist, and the absolute path is hashed instead.
  std::filesystem::path resolved = ec ? absolute : canonical;
  std::string digest_input = platform::replace_invalid_utf8(resolved.string());
  // The NUL marks where the path ends: path "/c/x" with profile "y" and path "/c/xy" with an empty
  // profile hash differently.
  digest_input.push_back('\0');
  digest_input += profile;
  std::string name = ".oauth-refresh-" + platform::sha256_hex(digest_input) + ".lock";
  std::filesystem::path directory = credentials_path.parent_path();
  if (directory.empty()) directory = ".";
  return directory / name;
}

RefreshLockGuard::RefreshLockGuard(std::shared_ptr<std::timed_mutex> mutex, platform::FileLock file_lock)
    : mutex_(std::move(mutex)), file_lock_(std::move(file_lock)) {}

RefreshLockGuard::~RefreshLockGuard() {
  file_lock_.release();
  // A moved-from guard has a null mutex_, so just the last owner unlocks. std::timed_mutex must be
  // unlocked by the thread that locked it, so destroy the guard on the acquiring thread.
  if (mutex_) mutex_->unlock();
}

platform::Expected<RefreshLockGuard, agent::CliError> acquire_refresh_lock(
    const std::filesystem::path& credentials_path, const std::string& profile, std::chrono::milliseconds timeout) {
  auto lock_path = refresh_lock_path(credentials_path, profile);
  if (!lock_path) return platform::Unexpected(lock_path.error());
  // Fixed before the first wait: if the mutex takes 4 of 10 seconds, the file lock has 6 left. The
  // calling thread must not already hold this lock, as std::timed_mutex is not recursive.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::shared_ptr<std::timed_mutex> mutex = registry_entry(*lock_path);
  if (!mutex->try_lock_until(deadline)) return platform::Unexpected(timeout_error(timeout));
  // Unlocks the mutex on the error returns below.
  std::unique_lock<std::timed_mutex> held(*mutex, std::adopt_lock);

  auto file_lock = platform::FileLock::acquire(*lock_path, deadline);
  if (!file_lock) {
    if (file_lock.error().kind == platform::IoErrorKind::TimedOut) {
      return platform::Unexpected(timeout_error(timeout));
    }
    return platform::Unexpected(agent::CliError::io(file_lock.error()));
  }
  if (auto cut = cut_lock_file(*file_lock, *lock_path); !cut) return platform::Unexpected(std::move(cut).error());
  // Gives up ownership without unlocking; from here the guard's destructor does the unlock.
  held.release();
  return RefreshLockGuard(std::move(mutex), std::move(*file_lock));
}

}  // namespace zib::kelmor::domain
