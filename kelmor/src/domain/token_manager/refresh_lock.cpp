#include "kelmor/src/domain/token_manager/refresh_lock.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/crypto/sha256.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr std::chrono::milliseconds kFilePollInterval{50};

agent::CliError timeout_error() {
  return agent::CliError::conflict("timed out waiting 10 seconds for another OAuth refresh to finish");
}

agent::CliError io_error(const std::string& what, int error_number) {
  return agent::CliError::io(platform::IoError{platform::io_error_kind_from_errno(error_number),
                                               what + ": " + std::strerror(error_number)});
}

std::shared_ptr<std::timed_mutex> registry_entry(const std::filesystem::path& lock_path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::shared_ptr<std::timed_mutex>> registry;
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
  std::filesystem::path resolved = ec ? absolute : canonical;
  std::string digest_input = platform::replace_invalid_utf8(resolved.string());
  digest_input.push_back('\0');
  digest_input += profile;
  std::string name = ".oauth-refresh-" + platform::sha256_hex(digest_input) + ".lock";
  std::filesystem::path directory = credentials_path.parent_path();
  if (directory.empty()) directory = ".";
  return directory / name;
}

RefreshLockGuard::RefreshLockGuard(std::shared_ptr<std::timed_mutex> mutex, int fd)
    : mutex_(std::move(mutex)), fd_(fd) {}

RefreshLockGuard::RefreshLockGuard(RefreshLockGuard&& other) noexcept
    : mutex_(std::move(other.mutex_)), fd_(other.fd_) {
  other.fd_ = -1;
}

RefreshLockGuard::~RefreshLockGuard() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
  }
  if (mutex_) mutex_->unlock();
  if (fd_ >= 0) ::close(fd_);
}

platform::Expected<RefreshLockGuard, agent::CliError> acquire_refresh_lock(
    const std::filesystem::path& credentials_path, const std::string& profile, std::chrono::milliseconds timeout) {
  auto lock_path = refresh_lock_path(credentials_path, profile);
  if (!lock_path) return platform::Unexpected(lock_path.error());
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::shared_ptr<std::timed_mutex> mutex = registry_entry(*lock_path);
  if (!mutex->try_lock_until(deadline)) return platform::Unexpected(timeout_error());
  std::unique_lock<std::timed_mutex> held(*mutex, std::adopt_lock);

  int fd = ::open(lock_path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return platform::Unexpected(io_error("cannot open " + lock_path->string(), errno));
  while (true) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    int error_number = errno;
    if (error_number != EWOULDBLOCK && error_number != EINTR) {
      ::close(fd);
      return platform::Unexpected(io_error("cannot lock " + lock_path->string(), error_number));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return platform::Unexpected(timeout_error());
    }
    std::this_thread::sleep_for(kFilePollInterval);
  }
  if (::ftruncate(fd, 0) != 0) {
    int error_number = errno;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return platform::Unexpected(io_error("cannot truncate " + lock_path->string(), error_number));
  }
  held.release();
  return RefreshLockGuard(std::move(mutex), fd);
}

}  // namespace zib::kelmor::domain
