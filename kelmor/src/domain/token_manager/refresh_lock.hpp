#pragma once

// The lock that makes the OAuth refreshes of one credentials file and
// profile run one after another: an in-process timed mutex for the tasks of
// this process, and the platform's exclusive file lock on
// ".oauth-refresh-{sha256}.lock" beside the credentials file for other
// processes. Both waits share one deadline. The lock file is never opened
// through a symbolic link; once locked it is cut to length 0, unless it has
// another name as well (a planted hard link), whose file is only locked.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/fs/file_lock.hpp"

namespace zib::kelmor::domain {

inline constexpr std::chrono::seconds kRefreshLockTimeout{10};

// The lock file of a credentials file and profile.
platform::Expected<std::filesystem::path, agent::CliError> refresh_lock_path(
    const std::filesystem::path& credentials_path, const std::string& profile);

// Held until destroyed; releases the file lock, then the in-process lock.
class RefreshLockGuard {
 public:
  RefreshLockGuard(std::shared_ptr<std::timed_mutex> mutex, platform::FileLock file_lock);
  ~RefreshLockGuard();
  RefreshLockGuard(RefreshLockGuard&& other) noexcept = default;
  RefreshLockGuard& operator=(RefreshLockGuard&&) = delete;
  RefreshLockGuard(const RefreshLockGuard&) = delete;
  RefreshLockGuard& operator=(const RefreshLockGuard&) = delete;

 private:
  std::shared_ptr<std::timed_mutex> mutex_;
  platform::FileLock file_lock_;
};

platform::Expected<RefreshLockGuard, agent::CliError> acquire_refresh_lock(
    const std::filesystem::path& credentials_path, const std::string& profile,
    std::chrono::milliseconds timeout = kRefreshLockTimeout);

}  // namespace zib::kelmor::domain
