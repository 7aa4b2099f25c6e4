#include "platform/fs/atomic_file.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/fd_io.hpp"

namespace zib::platform {
namespace {

constexpr int kNameAttempts = 16;
constexpr std::size_t kSuffixDigits = 16;

std::uint64_t random_word() {
  std::uint64_t word = 0;
  if (::getrandom(&word, sizeof word, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof word)) {
    return word;
  }
  // No kernel randomness yet: the name only has to be unlikely to clash, and
  // O_EXCL catches the clash anyway.
  static std::atomic<std::uint64_t> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^
         (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
}

std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx",
                static_cast<unsigned long long>(random_word()));
  std::string name = ".";
  name += target.filename().string();
  name += '.';
  name += suffix;
  name += ".tmp";
  return target.parent_path() / name;
}

// Whether `name` is ".<target name>.<16 hex digits>.tmp".
bool is_temporary_name_of(std::string_view name, const std::string& target_name) {
  const std::string head = "." + target_name + ".";
  constexpr std::string_view tail = ".tmp";
  if (name.size() != head.size() + kSuffixDigits + tail.size()) return false;
  if (!name.starts_with(head) || !name.ends_with(tail)) return false;
  for (const char c : name.substr(head.size(), kSuffixDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Takes the lock that marks a temporary file as its writer's. A cleaner
// that took the file for an abandoned one in the moment between its
// creation and this lock has removed it by the time the lock is granted:
// then the file has no name left and false is returned, so that the writer
// makes another. Where the file system has no such locks the file is kept
// unlocked, and no cleaner can take it either.
bool lock_fresh_temporary(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return true;
  }
  struct stat info {};
  return ::fstat(fd, &info) != 0 || info.st_nlink > 0;
}

// Removes the entry `name` of the open folder when it is a regular file
// whose lock can be taken at once and the entry still names that file.
void remove_if_abandoned(int folder, const char* name) {
  struct stat listed {};
  if (::fstatat(folder, name, &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode)) return;
  UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return;
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != listed.st_ino ||
      opened.st_dev != listed.st_dev) {
    return;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;  // a writer is at work (or no locks here)
  struct stat now {};
  if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != opened.st_ino ||
      now.st_dev != opened.st_dev) {
    return;
  }
  ::unlinkat(folder, name, 0);
}

std::filesystem::path folder_of(const std::filesystem::path& target) {
  auto folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Some file systems cannot sync a folder; that is no failure of ours.
Expected<void, IoError> sync_folder(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return Unexpected(io_error_from_errno(errno, "open folder " + folder.string()));
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
    return Unexpected(io_error_from_errno(errno, "sync folder " + folder.string()));
  }
  return {};
}

IoError not_open_error(const std::filesystem::path& target) {
  return IoError{IoErrorKind::InvalidInput,
                 "replace " + target.string() + ": the writer was already committed or failed"};
}

}  // namespace

Expected<AtomicFileWriter, IoError> AtomicFileWriter::create(const std::filesystem::path& target,
                                                             FileSecrecy secrecy) {
  if (target.filename().empty()) {
    return Unexpected(IoError{IoErrorKind::InvalidInput,
                              "replace " + target.string() + ": the path names no file"});
  }
  const mode_t mode = secrecy == FileSecrecy::Secret ? 0600 : 0644;
  for (int attempt = 0;; ++attempt) {
    auto temporary = temporary_path_for(target);
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.valid()) {
      if (lock_fresh_temporary(fd.get())) return AtomicFileWriter(target, std::move(temporary), std::move(fd));
      if (attempt + 1 == kNameAttempts) {
        return Unexpected(IoError{IoErrorKind::Other, "create " + temporary.string() + ": removed while created"});
      }
      continue;
    }
    if (errno != EEXIST || attempt + 1 == kNameAttempts) {
      return Unexpected(io_error_from_errno(errno, "create " + temporary.string()));
    }
  }
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::filesystem::path temporary,
                                   UniqueFd fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(std::move(fd)) {}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::move(other.fd_)),
      state_(std::exchange(other.state_, State::Abandoned)) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    if (state_ == State::Open) abandon(IoError{});
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    fd_ = std::move(other.fd_);
    state_ = std::exchange(other.state_, State::Abandoned);
  }
  return *this;
}

AtomicFileWriter::~AtomicFileWriter() {
  if (state_ == State::Open) abandon(IoError{});
}

IoError AtomicFileWriter::abandon(IoError error) {
  fd_.reset();
  ::unlink(temporary_.c_str());
  state_ = State::Abandoned;
  return error;
}

Expected<void, IoError> AtomicFileWriter::write(std::string_view chunk) {
  if (state_ != State::Open) return Unexpected(not_open_error(target_));
  auto written = write_all(fd_.get(), chunk, temporary_.string());
  if (!written) return Unexpected(abandon(std::move(written).error()));
  return {};
}

Expected<void, IoError> AtomicFileWriter::commit() {
  if (state_ != State::Open) return Unexpected(not_open_error(target_));
  if (::fsync(fd_.get()) != 0) {
    return Unexpected(abandon(io_error_from_errno(errno, "sync " + temporary_.string())));
  }
  // Renamed while still open: the lock keeps a cleaner off the file until
  // it has its final name.
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return Unexpected(abandon(io_error_from_errno(
        errno, "rename " + temporary_.string() + " to " + target_.string())));
  }
  state_ = State::Committed;
  if (const int error = fd_.close_now(); error != 0) {
    return Unexpected(io_error_from_errno(error, "close " + target_.string()));
  }
  return sync_folder(folder_of(target_));
}

void remove_abandoned_temporaries(const std::filesystem::path& target) {
  const std::string target_name = target.filename().native();
  if (target_name.empty()) return;
  UniqueFd folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return;
  // The listing reads its own descriptor, so that the folder's stays usable.
  UniqueFd listing(::dup(folder.get()));
  if (!listing.valid()) return;
  DIR* entries = ::fdopendir(listing.get());
  if (entries == nullptr) return;
  (void)listing.release();
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(entries)) {
    if (is_temporary_name_of(entry->d_name, target_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  for (const std::string& name : names) remove_if_abandoned(folder.get(), name.c_str());
}

Expected<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                              std::string_view contents, FileSecrecy secrecy) {
  auto writer = AtomicFileWriter::create(target, secrecy);
  if (!writer) return Unexpected(std::move(writer).error());
  if (auto written = writer->write(contents); !written) return written;
  return writer->commit();
}

}  // namespace zib::platform
