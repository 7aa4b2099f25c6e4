/*
 * Loads a folder's master key from disk, or makes one when a save needs it. Both loaders end in
 * read_key_file, which checks ownership and mode, reads the bytes, checks their count and then
 * warns about a key that others can read. Creation prepares a complete, synced temporary file and
 * then gives it its final name in one step, falling back to read_key_file when another process was
 * first. Buffers that held key bytes are wiped as soon as the MasterKey has its copy, and the
 * MasterKey wipes itself on destruction.
 */
#include "infra/secrets/master_key.hpp"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "infra/secrets/private_files.hpp"
#include "infra/secrets/store_trust.hpp"
#include "infra/secrets/text_file.hpp"
#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/fs/fd_io.hpp"
#include "platform/fs/regular_file.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::infra {
namespace {

// Keeps the kind of the cause but rebuilds its message, so the key path appears once, followed by
// the bare system text.
CliError key_io_error(const std::string& what, const std::filesystem::path& path,
                      const platform::IoError& cause) {
  return CliError::io(
      platform::IoError{cause.kind, what + path.string() + ": " + system_error_text(cause)});
}

// A key that is not a plain file of its own (a link, a folder, a device, a
// FIFO) or far too large is a misconfiguration rather than a failed read.
bool is_misplaced_key(const platform::IoError& error) {
  return error.kind == platform::IoErrorKind::InvalidInput ||
         error.kind == platform::IoErrorKind::InvalidData;
}

// Says once per process and key file that others can get at the key.
void warn_if_exposed(const std::filesystem::path& directory) {
  const auto exposure = master_key_exposure(directory);
  if (!exposure) return;
  warn_once(master_key_path(directory).string(), *exposure);
}

Result<MasterKey> read_key_file(const std::filesystem::path& key_path) {
  // This check looks through a symbolic link at its target and lets a file it cannot stat pass, so
  // refusing links and reporting such failures is left to the read below.
  if (auto trusted = refuse_untrusted_file(key_path, "master key"); !trusted) {
    return platform::Unexpected(std::move(trusted).error());
  }
  auto content =
      platform::read_regular_file(key_path, kMaxSettingsFileBytes, platform::FileLinks::Refuse);
  if (!content) {
    if (is_misplaced_key(content.error())) {
      return platform::Unexpected(CliError::config_missing("Failed to read master key at " +
                                                           key_path.string() + ": " +
                                                           system_error_text(content.error())));
    }
    return platform::Unexpected(
        key_io_error("Failed to read master key at ", key_path, content.error()));
  }
  const std::size_t found = content->size();
  // The length must match exactly: a key file with one trailing newline has 33 bytes and is
  // refused. The buffer may still hold key material, so it is wiped on this path too.
  if (found != MasterKey::kSize) {
    ::explicit_bzero(content->data(), content->size());
    return platform::Unexpected(CliError::validation(
        "Master key at " + key_path.string() + " is corrupted (expected 32 bytes, found " +
        std::to_string(found) + ")"));
  }
  MasterKey key(*content);
  ::explicit_bzero(content->data(), content->size());
  // Reached only with a usable key: mode 0640 is read and warned about here, while 0660 was
  // already refused above.
  warn_if_exposed(key_path.parent_path());
  return key;
}

// Removes the temporary file when it goes out of scope.
struct TemporaryFile {
  std::filesystem::path path;
  ~TemporaryFile() { ::unlink(path.c_str()); }
};

// Makes the new directory entry durable. This is best effort: the key is already in place, so a
// failed open or fsync is not reported.
void sync_directory(const std::filesystem::path& directory) {
  platform::UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Writes the new key to a private temporary file and links it in as ".key":
// link() fails when ".key" exists, so an existing key is never replaced and
// no reader ever meets a partly written key.
Result<MasterKey> create_key_file(const std::filesystem::path& directory,
                                  const std::filesystem::path& key_path) {
  const auto write_error = [&](int error_number) {
    return platform::Unexpected(key_io_error("Failed to write master key to ", key_path,
                                             platform::io_error_from_errno(error_number, "")));
  };
  // Declared before `fd`, so on every return the descriptor is closed first and the temporary name
  // removed after it. Once link() has succeeded, that removes only the extra name and the key
  // lives on as ".key".
  TemporaryFile temporary{directory /
                          (".key." + platform::hex_encode(platform::random_bytes(8)) + ".tmp")};
  // O_EXCL and O_NOFOLLOW make sure the key goes into a file created by this call, and 0600 keeps
  // it private from its first moment.
  platform::UniqueFd fd(::open(temporary.path.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return write_error(errno);

  std::string fresh = platform::random_bytes(MasterKey::kSize);
  const MasterKey key(fresh);
  ::explicit_bzero(fresh.data(), fresh.size());
  auto written = platform::write_all(fd.get(), key.bytes(), temporary.path.string());
  if (!written) {
    return platform::Unexpected(
        key_io_error("Failed to write master key to ", key_path, written.error()));
  }
  // The contents must reach the disk before the name ".key" exists; otherwise a crash could leave
  // a key file that is empty or cut short.
  if (::fsync(fd.get()) != 0) return write_error(errno);
  if (const int closed = fd.close_now(); closed != 0) return write_error(closed);

  if (::link(temporary.path.c_str(), key_path.c_str()) != 0) {
    // Another process won the race. Its key may already protect stored values, so the fresh one is
    // dropped and the winner's is read with all the usual checks.
    if (errno == EEXIST) return read_key_file(key_path);
    return write_error(errno);
  }
  sync_directory(directory);
  return key;
}

}  // namespace

// The assert vanishes in builds with NDEBUG, so the minimum still keeps the copy inside the array.
MasterKey::MasterKey(std::string_view bytes) {
  assert(bytes.size() == kSize);
  std::memcpy(bytes_.data(), bytes.data(), std::min(bytes.size(), kSize));
}

// A plain memset before destruction could be optimised away; explicit_bzero is not. Each copy of a
// key wipes its own bytes.
MasterKey::~MasterKey() { ::explicit_bzero(bytes_.data(), bytes_.size()); }

std::filesystem::path master_key_path(const std::filesystem::path& directory) {
  return directory / ".key";
}

Result<MasterKey> load_or_create_master_key(const std::filesystem::path& directory) {
  const auto key_path = master_key_path(directory);
  // A dangling link counts as missing here, but link() then finds the name taken and read_key_file
  // refuses the link.
  if (has_metadata(key_path)) return read_key_file(key_path);
  if (!has_metadata(directory)) {
    auto created = ensure_private_directory(directory);
    if (!created) {
      return platform::Unexpected(
          key_io_error("Failed to create config dir ", directory, created.error()));
    }
  }
  return create_key_file(directory, key_path);
}

std::optional<std::string> master_key_exposure(const std::filesystem::path& directory) {
  const auto key_path = master_key_path(directory);
  struct stat info {};
  // lstat does not follow links, so a linked key yields no report about its target's mode.
  if (::lstat(key_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const unsigned mode = info.st_mode & 07777;
  // Tests the group and other bits alone: 0644 leaves 0044 and is reported, 0600 leaves 0 and is
  // not.
  if ((mode & 0077) == 0) return std::nullopt;
  return "master key " + key_path.string() + " is accessible to other users (mode " + octal_mode(info.st_mode) +
         "); run chmod 600 " + key_path.string();
}

Result<MasterKey> load_master_key(const std::filesystem::path& directory) {
  const auto key_path = master_key_path(directory);
  if (!has_metadata(key_path)) {
    return platform::Unexpected(CliError::config_missing(
        "Master key not found at " + key_path.string() +
        "; stored ENC: values cannot be decrypted without the key that encrypted them"));
  }
  return read_key_file(key_path);
}

}  // namespace zib::infra
