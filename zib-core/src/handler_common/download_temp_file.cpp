#include "handler_common/download_temp_file.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "handler_common/checkpoint_file.hpp"
#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/fs/owned_file.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr std::size_t kRandomBytes = 8;
constexpr int kCreateAttempts = 8;

bool names_a_folder(const std::string& last) { return last.empty() || last == "." || last == ".."; }

bool is_hex_digits(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The owner process of a companion name "{prefix}{pid}-{hex}", when the
// rest of the name has exactly that form.
std::optional<long> owner_of(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view rest = name.substr(prefix.size());
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  const std::string_view digits = rest.substr(dash + 1);
  if (digits.size() != 2 * kRandomBytes || !is_hex_digits(digits)) return std::nullopt;
  long pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (error != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

std::string companion_base_name(const fs::path& destination) {
  const std::string name = destination.filename().native();
  if (names_a_folder(name) || !platform::is_valid_utf8(name)) return "download";
  return name;
}

fs::path companion_folder(const fs::path& destination) {
  if (names_a_folder(destination.filename().native())) return destination;
  return destination.parent_path();
}

std::string companion_prefix(const fs::path& destination, TempFileNaming naming) {
  return std::string(naming.lead) + companion_base_name(destination) + std::string(naming.marker);
}

void remove_ended_runs_files(const fs::path& destination, TempFileNaming naming) {
  const fs::path folder = companion_folder(destination);
  const std::string prefix = companion_prefix(destination, naming);
  // Every download of a recursive copy reads its folder once: a plain
  // readdir with a prefix test keeps that cheap for folders of many files.
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const auto owner = owner_of(entry->d_name, prefix);
    if (!owner || *owner == ::getpid() || !process_has_ended(*owner)) continue;
    const fs::path leftover = folder / entry->d_name;
    if (platform::is_own_regular_file(leftover)) ::unlink(leftover.c_str());
  }
  ::closedir(listing);
}

platform::Expected<void, CliError> take_destination_mode(int fd, const fs::path& destination) {
  struct stat replaced {};
  mode_t mode = 0666 & ~platform::current_umask();
  if (::lstat(destination.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) mode = replaced.st_mode & 0777;
  if (::fchmod(fd, mode) != 0) return Unexpected(CliError::io_errno(errno, "chmod " + destination.string()));
  return {};
}

platform::Expected<DownloadTempFile, CliError> DownloadTempFile::create(const fs::path& destination,
                                                                       TempFileNaming naming) {
  remove_ended_runs_files(destination, naming);
  const fs::path folder = companion_folder(destination);
  const std::string prefix = companion_prefix(destination, naming) + std::to_string(::getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    fs::path path = folder / (prefix + platform::hex_encode(platform::random_bytes(kRandomBytes)));
    auto created = platform::create_new_file(path, 0600);
    if (created) return DownloadTempFile(std::move(path), destination, std::move(created).value());
    if (created.error().kind != platform::IoErrorKind::AlreadyExists || attempt + 1 == kCreateAttempts) {
      return Unexpected(CliError::io(std::move(created).error()));
    }
  }
}

DownloadTempFile::DownloadTempFile(fs::path path, fs::path destination, platform::UniqueFd fd)
    : path_(std::move(path)), destination_(std::move(destination)), fd_(std::move(fd)) {}

DownloadTempFile::DownloadTempFile(DownloadTempFile&& other) noexcept
    : path_(std::move(other.path_)),
      destination_(std::move(other.destination_)),
      fd_(std::move(other.fd_)),
      done_(std::exchange(other.done_, true)) {}

DownloadTempFile::~DownloadTempFile() { discard(); }

platform::Expected<void, CliError> DownloadTempFile::restart() {
  if (::ftruncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) != 0) {
    return Unexpected(CliError::io_errno(errno, "truncate " + path_.string()));
  }
  return {};
}

platform::Expected<void, CliError> DownloadTempFile::commit() {
  if (auto mode = take_destination_mode(fd_.get(), destination_); !mode) {
    discard();
    return mode;
  }
  if (const int error = fd_.close_now(); error != 0) {
    discard();
    return Unexpected(CliError::io_errno(error, "close " + path_.string()));
  }
  if (::rename(path_.c_str(), destination_.c_str()) != 0) {
    const int error = errno;
    discard();
    return Unexpected(CliError::io_errno(error, "rename " + path_.string() + " to " + destination_.string()));
  }
  done_ = true;
  return {};
}

void DownloadTempFile::discard() noexcept {
  fd_.reset();
  if (done_) return;
  done_ = true;
  ::unlink(path_.c_str());
}

}  // namespace zib::handler_common
