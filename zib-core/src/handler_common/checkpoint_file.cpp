#include "handler_common/checkpoint_file.hpp"

#include <cerrno>
#include <charconv>
#include <ostream>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/fs/atomic_file.hpp"
#include "platform/fs/directory.hpp"
#include "platform/fs/kept_file.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

CliError locked(const std::filesystem::path& lock) {
  return CliError::conflict("checkpoint is locked: " + lock.string());
}

// The pid recorded in a lock file ("pid=<n>\n"), or none.
std::optional<long> recorded_pid(std::string_view content) {
  if (!content.starts_with("pid=")) return std::nullopt;
  content.remove_prefix(4);
  while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
    content.remove_suffix(1);
  }
  long pid = 0;
  const auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), pid);
  if (error != std::errc() || end != content.data() + content.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

// Removes a lock file judged stale, but only the very file that was judged:
// it is first renamed aside, and put back when another process replaced it
// in between.
bool remove_stale_lock(const std::filesystem::path& lock, const struct stat& judged) {
  const std::filesystem::path aside =
      lock.string() + ".stale-" + platform::hex_encode(platform::random_bytes(6));
  if (::rename(lock.c_str(), aside.c_str()) != 0) return false;
  struct stat moved {};
  if (::lstat(aside.c_str(), &moved) == 0 && moved.st_ino == judged.st_ino &&
      moved.st_dev == judged.st_dev) {
    ::unlink(aside.c_str());
    return true;
  }
  // Another process replaced the stale lock in between: put its lock back.
  // When a third one has taken the place since, that one holds the lock.
  const int relinked = ::link(aside.c_str(), lock.c_str());
  (void)relinked;
  ::unlink(aside.c_str());
  return false;
}

// "{checkpoint path}.lock", e.g. "cp-0123456789abcdef.json.lock".
std::filesystem::path checkpoint_lock_path(const std::filesystem::path& checkpoint) {
  return checkpoint.string() + ".lock";
}

}  // namespace

bool process_has_ended(long pid) {
  if (pid <= 0) return false;
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return false;
  return errno == ESRCH;
}

platform::Expected<CheckpointLock, CliError> CheckpointLock::acquire(
    const std::filesystem::path& checkpoint) {
  const std::filesystem::path lock = checkpoint_lock_path(checkpoint);
  if (!lock.parent_path().empty()) {
    if (auto made = platform::ensure_directory(lock.parent_path(), 0700); !made) {
      return Unexpected(CliError::io(std::move(made).error()));
    }
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto created = platform::LockFile::create_exclusive(lock);
    if (created) return CheckpointLock(std::move(created).value());
    if (created.error().kind != platform::IoErrorKind::AlreadyExists) {
      return Unexpected(CliError::io(std::move(created).error()));
    }
    if (attempt > 0) break;
    struct stat judged {};
    if (::lstat(lock.c_str(), &judged) != 0) continue;  // released meanwhile: try again
    auto content = platform::read_kept_file(lock);
    if (!content && content.error().kind == platform::IoErrorKind::InvalidInput) {
      return Unexpected(CliError::io(std::move(content).error()));
    }
    if (!content) return Unexpected(locked(lock));
    const std::optional<long> pid = recorded_pid(*content);
    if (!pid || *pid == ::getpid() || !process_has_ended(*pid)) return Unexpected(locked(lock));
    if (!remove_stale_lock(lock, judged)) return Unexpected(locked(lock));
  }
  return Unexpected(locked(lock));
}

std::string damaged_checkpoint_text(const std::filesystem::path& checkpoint, std::string_view reason) {
  return "checkpoint file '" + checkpoint.string() + "' is damaged (" + std::string(reason) +
         "); remove it to start the transfer over";
}

void warn_unreadable_checkpoint(std::ostream& warnings, const std::filesystem::path& checkpoint,
                                std::string_view reason) {
  warnings << "warn: ignoring unreadable checkpoint " << warning_text(checkpoint.string()) << " ("
           << warning_text(reason)
           << "); starting over\n"
           << std::flush;
}

platform::Expected<std::optional<std::string>, CliError> read_checkpoint_file(
    const std::filesystem::path& checkpoint) {
  platform::remove_abandoned_temporaries(checkpoint);
  auto content = platform::read_kept_file(checkpoint);
  if (content) return std::optional<std::string>(std::move(content).value());
  if (content.error().kind == platform::IoErrorKind::NotFound) return std::optional<std::string>();
  return Unexpected(CliError::io(std::move(content).error()));
}

std::optional<std::string> load_checkpoint_text(const std::filesystem::path& checkpoint,
                                                std::ostream& warnings) {
  auto content = read_checkpoint_file(checkpoint);
  if (!content) {
    // read_checkpoint_file fails only with an I/O error.
    warn_unreadable_checkpoint(warnings, checkpoint, content.error().io_error()->message);
    return std::nullopt;
  }
  return std::move(content).value();
}

platform::Expected<void, CliError> save_checkpoint_text(const std::filesystem::path& checkpoint,
                                                        std::string_view text) {
  if (!checkpoint.parent_path().empty()) {
    if (auto made = platform::ensure_directory(checkpoint.parent_path(), 0700); !made) {
      return Unexpected(CliError::io(std::move(made).error()));
    }
  }
  if (auto written =
          platform::write_file_atomically(checkpoint, text, platform::FileSecrecy::Secret);
      !written) {
    return Unexpected(CliError::io(std::move(written).error()));
  }
  return {};
}

platform::Expected<void, CliError> save_checkpoint_streamed(
    const std::filesystem::path& checkpoint,
    const std::function<void(const CheckpointTextSink&)>& write_text) {
  if (!checkpoint.parent_path().empty()) {
    if (auto made = platform::ensure_directory(checkpoint.parent_path(), 0700); !made) {
      return Unexpected(CliError::io(std::move(made).error()));
    }
  }
  auto writer = platform::AtomicFileWriter::create(checkpoint, platform::FileSecrecy::Secret);
  if (!writer) return Unexpected(CliError::io(std::move(writer).error()));
  constexpr std::size_t kChunk = 256 * 1024;
  std::string buffer;
  std::optional<platform::IoError> failure;
  const auto flush = [&] {
    if (!failure && !buffer.empty()) {
      if (auto written = writer->write(buffer); !written) failure = std::move(written).error();
    }
    buffer.clear();
  };
  write_text([&](std::string_view piece) {
    buffer.append(piece);
    if (buffer.size() >= kChunk) flush();
  });
  flush();
  if (failure) return Unexpected(CliError::io(std::move(*failure)));
  if (auto committed = writer->commit(); !committed) return Unexpected(CliError::io(std::move(committed).error()));
  return {};
}

platform::Expected<void, CliError> remove_checkpoint(const std::filesystem::path& checkpoint) {
  if (::unlink(checkpoint.c_str()) != 0 && errno != ENOENT) {
    return Unexpected(
        CliError::io(platform::io_error_from_errno(errno, "delete " + checkpoint.string())));
  }
  return {};
}

}  // namespace zib::handler_common
