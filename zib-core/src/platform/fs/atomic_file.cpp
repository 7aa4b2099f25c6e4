#include "platform/fs/atomic_file.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "platform/fs/fd_io.hpp"

namespace zib::platform {
namespace {

constexpr int kNameAttempts = 16;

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
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return AtomicFileWriter(target, std::move(temporary), UniqueFd(fd));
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
  if (const int error = fd_.close_now(); error != 0) {
    return Unexpected(abandon(io_error_from_errno(error, "close " + temporary_.string())));
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return Unexpected(abandon(io_error_from_errno(
        errno, "rename " + temporary_.string() + " to " + target_.string())));
  }
  state_ = State::Committed;
  return sync_folder(folder_of(target_));
}

Expected<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                              std::string_view contents, FileSecrecy secrecy) {
  auto writer = AtomicFileWriter::create(target, secrecy);
  if (!writer) return Unexpected(std::move(writer).error());
  if (auto written = writer->write(contents); !written) return written;
  return writer->commit();
}

}  // namespace zib::platform
