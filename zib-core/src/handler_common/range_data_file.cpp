#include "handler_common/range_data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/checksum/crc64.hpp"
#include "platform/concurrency/bounded_task_group.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "handler_common/download_temp_file.hpp"
#include "platform/fs/fd_io.hpp"
#include "platform/fs/folder_handle.hpp"
#include "platform/fs/owned_file.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/http_retry/retry_timing.hpp"
#include "platform/io/io_error.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::size_t kWriteBuffer = 1 << 20;

using platform::FolderHandle;

// A file's name in the folder that holds the download's files.
std::string entry_name(const std::filesystem::path& path) { return path.filename().native(); }

struct OpenedData {
  platform::UniqueFd fd;
  bool fresh = false;  // created or resized now: no marker counts
};

// The data file of this download: one left by an earlier run is taken up
// only when it is a regular file of this user (never through a link),
// otherwise a new one is created exclusively, private while it fills.
platform::Expected<platform::UniqueFd, CliError> open_or_create_data_file(const FolderHandle& folder,
                                                                          const std::filesystem::path& path,
                                                                          bool& created) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto existing = platform::open_own_regular_file_in(folder, entry_name(path), O_RDWR);
    if (existing) {
      created = false;
      return std::move(existing).value();
    }
    if (existing.error().kind != platform::IoErrorKind::NotFound) return Unexpected(CliError::io(existing.error()));
    auto fresh = platform::create_new_file_in(folder, entry_name(path), 0600);
    if (fresh) {
      created = true;
      return std::move(fresh).value();
    }
    if (fresh.error().kind != platform::IoErrorKind::AlreadyExists) return Unexpected(CliError::io(fresh.error()));
  }
  return Unexpected(CliError::io(platform::IoError{platform::IoErrorKind::AlreadyExists,
                                                   "create " + path.string() + ": appeared while it was opened"}));
}

platform::Expected<OpenedData, CliError> open_data_file(const FolderHandle& folder, const std::filesystem::path& path,
                                                       std::uint64_t size) {
  bool created = false;
  auto fd = open_or_create_data_file(folder, path, created);
  if (!fd) return Unexpected(std::move(fd).error());
  OpenedData data{std::move(fd).value(), created};
  struct stat info {};
  if (::fstat(data.fd.get(), &info) != 0) return Unexpected(CliError::io_errno(errno, "stat " + path.string()));
  if (static_cast<std::uint64_t>(info.st_size) != size || created) {
    data.fresh = true;
    // Stale bytes go first. An empty file is not cut to zero: some file
    // systems then write the whole file back on close, in this process.
    const bool stale = info.st_size != 0;
    if ((stale && ::ftruncate(data.fd.get(), 0) != 0) || ::ftruncate(data.fd.get(), static_cast<off_t>(size)) != 0) {
      return Unexpected(CliError::io_errno(errno, "resize " + path.string()));
    }
  }
  return data;
}

// A marker counts only when it is a regular file of this user holding a
// number; anything else planted under its name is passed over.
std::optional<std::uint64_t> read_marker(const FolderHandle& folder, const std::filesystem::path& marker) {
  auto fd = platform::open_own_regular_file_in(folder, entry_name(marker), O_RDONLY);
  if (!fd) return std::nullopt;
  char text[32] = {};
  const ssize_t got = ::read(fd->get(), text, sizeof text - 1);
  if (got <= 0) return std::nullopt;
  std::uint64_t crc = 0;
  const auto [end, error] = std::from_chars(text, text + got, crc);
  if (error != std::errc() || end != text + got) return std::nullopt;
  return crc;
}

// Replaces whatever has the marker's name (a link is removed, never
// followed) with a new file of this user. Two runs of one download that
// finish the same range at once each take the other's marker away before
// they write their own: the later one stays, and both vouch for the same
// bytes.
platform::Expected<platform::UniqueFd, CliError> new_marker_file(const FolderHandle& folder,
                                                                 const std::filesystem::path& marker) {
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    if (::unlinkat(folder.fd(), entry_name(marker).c_str(), 0) != 0 && errno != ENOENT) {
      return Unexpected(CliError::io_errno(errno, "delete " + marker.string()));
    }
    auto fd = platform::create_new_file_in(folder, entry_name(marker), 0600);
    if (fd) return std::move(fd).value();
    if (fd.error().kind != platform::IoErrorKind::AlreadyExists || attempt == kAttempts) {
      return Unexpected(CliError::io(std::move(fd).error()));
    }
  }
}

platform::Expected<void, CliError> write_marker(const FolderHandle& folder, const std::filesystem::path& marker,
                                                std::uint64_t crc) {
  auto fd = new_marker_file(folder, marker);
  if (!fd) return Unexpected(std::move(fd).error());
  if (auto written = platform::write_all(fd->get(), std::to_string(crc), marker.string()); !written) {
    return Unexpected(CliError::io(std::move(written).error()));
  }
  if (const int error = fd->close_now(); error != 0) return Unexpected(CliError::io_errno(error, "close " + marker.string()));
  return {};
}

void remove_markers(const FolderHandle& folder, const RangedDownloadFiles& files, std::span<const RangePart> parts) {
  for (const RangePart& part : parts) ::unlinkat(folder.fd(), entry_name(files.marker(part.number)).c_str(), 0);
}

void remove_all(const FolderHandle& folder, const RangedDownloadFiles& files, std::span<const RangePart> parts) {
  ::unlinkat(folder.fd(), entry_name(files.data).c_str(), 0);
  remove_markers(folder, files, parts);
}

// The CRC-64 of the bytes of `part` as they stand in the data file; none when
// they cannot be read whole.
std::optional<std::uint64_t> crc_on_disk(int fd, const RangePart& part) {
  std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(part.length, kWriteBuffer)), '\0');
  std::uint64_t crc = 0;
  std::uint64_t done = 0;
  while (done < part.length) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(part.length - done, buffer.size()));
    const ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(part.offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    crc = platform::crc64(std::string_view(buffer.data(), static_cast<std::size_t>(got)), crc);
    done += static_cast<std::uint64_t>(got);
  }
  return crc;
}

// The CRC-64 of each range an earlier run finished; none for a fresh data
// file, whose stale markers go. A marker vouches for bytes that anything
// could have changed since, so a range is taken up only when its bytes on
// disk still give the marker's CRC-64; any other range is fetched again.
std::vector<std::optional<std::uint64_t>> finished_ranges(const FolderHandle& folder, const RangedDownloadFiles& files,
                                                          std::span<const RangePart> parts, int data_fd, bool fresh) {
  std::vector<std::optional<std::uint64_t>> crcs(parts.size());
  if (fresh) {
    remove_markers(folder, files, parts);
    return crcs;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::filesystem::path marker = files.marker(parts[i].number);
    const std::optional<std::uint64_t> recorded = read_marker(folder, marker);
    if (!recorded) continue;
    if (crc_on_disk(data_fd, parts[i]) == recorded) {
      crcs[i] = recorded;
    } else {
      ::unlinkat(folder.fd(), entry_name(marker).c_str(), 0);
    }
  }
  return crcs;
}

platform::Expected<std::uint32_t, CliError> fetch_missing(const RangedDownloadJob& job, const FolderHandle& folder,
                                                          std::span<const RangePart> parts, int fd,
                                                          std::vector<std::optional<std::uint64_t>>& crcs,
                                                          const RangeFetcher& fetch) {
  std::mutex mutex;
  std::optional<CliError> first_failure;
  std::uint32_t fetched = 0;
  {
    std::mutex file_lock;
    platform::BoundedTaskGroup<void> group(std::max<std::uint32_t>(job.concurrency, 1));
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (crcs[i]) continue;
      group.spawn([&, i](const platform::CancellationToken& token) {
        if (token.is_cancelled()) return;
        const RangePart& part = parts[i];
        RangeWriter writer(fd, part, job.files.data.string(), &file_lock);
        auto done = fetch(part, writer);
        if (done) {
          auto marked = write_marker(folder, job.files.marker(part.number), *done);
          if (!marked) done = Unexpected(std::move(marked).error());
        }
        const std::lock_guard lock(mutex);
        if (!done) {
          if (!first_failure) first_failure = std::move(done).error();
          token.cancel();
          return;
        }
        crcs[i] = *done;
        ++fetched;
      });
    }
    group.wait_all();
  }
  if (first_failure) return Unexpected(std::move(*first_failure));
  return fetched;
}

// The folder of the download's files: the job's, or the data file's opened
// as named (a failure reads as the failure to create the data file).
platform::Expected<FolderHandle, CliError> folder_of(const RangedDownloadJob& job) {
  if (job.folder.valid()) return job.folder;
  const std::filesystem::path named = job.files.data.parent_path();
  platform::UniqueFd fd(::open(named.empty() ? "." : named.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    const int error = errno;
    return Unexpected(CliError::io_errno(error, "create " + job.files.data.string()));
  }
  return FolderHandle(std::move(fd), named);
}

std::uint64_t combined_crc(std::span<const RangePart> parts, const std::vector<std::optional<std::uint64_t>>& crcs) {
  std::uint64_t crc = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    crc = i == 0 ? *crcs[i] : platform::crc64_combine(crc, *crcs[i], parts[i].length);
  }
  return crc;
}

// The bytes of the ranges whose CRC-64 is known.
std::uint64_t held_bytes(std::span<const RangePart> parts, const std::vector<std::optional<std::uint64_t>>& crcs) {
  std::uint64_t held = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (crcs[i]) held += parts[i].length;
  }
  return held;
}

// After a failed fetch: the data file stays for a rerun when it holds a
// finished range, else it is of no use and goes.
void keep_or_remove(const RangedDownloadJob& job, const FolderHandle& folder, std::span<const RangePart> parts,
                    std::uint64_t held) {
  if (held == 0) {
    remove_all(folder, job.files, parts);
    return;
  }
  if (job.on_kept) job.on_kept(job.files.data, held);
}

// Whether `entry` is the file `data` describes: another run of the same
// download moved the shared data file into place before this one could.
bool is_same_file(const DestinationEntry& entry, const struct stat& data) {
  struct stat there {};
  if (::fstatat(entry.dirfd, entry.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return there.st_dev == data.st_dev && there.st_ino == data.st_ino;
}

CliError finished_by_another_run(const RangedDownloadJob& job) {
  return CliError::conflict("download of '" + job.label + "': another run finished the same file first; " +
                            job.destination.string() + " holds it whole");
}

}  // namespace

bool wait_crc_retry_backoff(std::uint32_t attempt) {
  return platform::wait_for_shutdown(platform::retry_backoff_delay(attempt));
}

RangeWriter::RangeWriter(int fd, RangePart part, std::string label, std::mutex* file_lock)
    : fd_(fd), file_lock_(file_lock), part_(part), label_(std::move(label)) {
  buffer_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(part_.length, kWriteBuffer)));
}

void RangeWriter::restart() {
  buffer_.clear();
  count_ = 0;
  flushed_ = 0;
  crc_ = 0;
}

platform::Expected<void, CliError> RangeWriter::write(std::string_view chunk) {
  if (count_ + chunk.size() > part_.length) return Unexpected(length_mismatch(count_ + chunk.size()));
  crc_ = platform::crc64(chunk, crc_);
  count_ += chunk.size();
  if (buffer_.size() + chunk.size() > kWriteBuffer) {
    if (auto flushed = flush(); !flushed) return flushed;
  }
  buffer_.append(chunk);
  return {};
}

platform::Expected<std::uint64_t, CliError> RangeWriter::finish() {
  if (auto flushed = flush(); !flushed) return Unexpected(std::move(flushed).error());
  if (count_ != part_.length) return Unexpected(length_mismatch(count_));
  return crc_;
}

platform::Expected<void, CliError> RangeWriter::flush() {
  std::string_view data = buffer_;
  std::unique_lock<std::mutex> lock;
  if (file_lock_ != nullptr && !data.empty()) lock = std::unique_lock<std::mutex>(*file_lock_);
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(part_.offset + flushed_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      return Unexpected(CliError::io(n == 0 ? platform::IoError{platform::IoErrorKind::WriteZero,
                                                                "failed to write whole buffer"}
                                            : platform::io_error_from_errno(errno, "write " + label_)));
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    flushed_ += static_cast<std::uint64_t>(n);
  }
  buffer_.clear();
  return {};
}

CliError RangeWriter::length_mismatch(std::uint64_t actual) const {
  return CliError::transfer_failed("range download length mismatch for '" + label_ + "': expected=" +
                                   std::to_string(part_.length) + ", actual=" + std::to_string(actual));
}

platform::Expected<void, CliError> check_room_for_ranged_download(const RangedDownloadJob& job) {
  auto folder = folder_of(job);
  if (!folder) return Unexpected(std::move(folder).error());
  const std::string where = job.files.data.parent_path().empty() ? "." : job.files.data.parent_path().string();
  const auto no_room = [&](std::uint64_t free_bytes) {
    return Unexpected(CliError::io_errno(ENOSPC, "download of '" + job.label + "' needs " +
                                                     std::to_string(job.size) + " bytes, " +
                                                     std::to_string(free_bytes) + " are free in " + where));
  };
  if (job.size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return no_room(0);
  struct statvfs room {};
  if (::fstatvfs(folder->fd(), &room) != 0) return Unexpected(CliError::io_errno(errno, "statvfs " + where));
  const unsigned __int128 free_bytes =
      static_cast<unsigned __int128>(room.f_bavail) * (room.f_frsize != 0 ? room.f_frsize : room.f_bsize);
  // What an earlier run's data file of this size already holds is its own.
  unsigned __int128 held = 0;
  struct stat data {};
  if (::fstatat(folder->fd(), entry_name(job.files.data).c_str(), &data, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(data.st_mode) && static_cast<std::uint64_t>(data.st_size) == job.size) {
    held = static_cast<unsigned __int128>(data.st_blocks) * 512;
  }
  if (static_cast<unsigned __int128>(job.size) > free_bytes + held) {
    const unsigned __int128 shown = std::min<unsigned __int128>(free_bytes, UINT64_MAX);
    return no_room(static_cast<std::uint64_t>(shown));
  }
  return {};
}

platform::Expected<std::uint32_t, CliError> run_ranged_download(const RangedDownloadJob& job,
                                                                std::span<const RangePart> parts,
                                                                const RangeFetcher& fetch) {
  auto folder = folder_of(job);
  if (!folder) return Unexpected(std::move(folder).error());
  auto data = open_data_file(*folder, job.files.data, job.size);
  if (!data) return Unexpected(std::move(data).error());
  auto crcs = finished_ranges(*folder, job.files, parts, data->fd.get(), data->fresh);
  std::uint32_t fetched = 0;
  std::uint64_t crc = 0;
  for (std::uint32_t round = 0;; ++round) {
    if (job.on_round) job.on_round(held_bytes(parts, crcs));
    auto this_round = fetch_missing(job, *folder, parts, data->fd.get(), crcs, fetch);
    if (!this_round) {
      keep_or_remove(job, *folder, parts, held_bytes(parts, crcs));
      return this_round;
    }
    fetched += *this_round;
    crc = combined_crc(parts, crcs);
    if (!job.crc64 || crc == *job.crc64 || round >= job.crc_retries) break;
    if (platform::shutdown_requested()) break;
    if (job.crc_retry_wait && job.crc_retry_wait(round)) break;
    // Some range came in spoiled and nothing tells which: all are fetched
    // again, over the same data file.
    remove_markers(*folder, job.files, parts);
    crcs.assign(parts.size(), std::nullopt);
  }

  struct stat info {};
  if (::fstat(data->fd.get(), &info) != 0) return Unexpected(CliError::io_errno(errno, "stat " + job.files.data.string()));
  const auto length = static_cast<std::uint64_t>(info.st_size);
  if (length != job.size) {
    remove_all(*folder, job.files, parts);
    return Unexpected(CliError::transfer_failed("download length mismatch for '" + job.label + "': expected=" +
                                                std::to_string(job.size) + ", actual=" + std::to_string(length)));
  }
  if (job.crc64 && crc != *job.crc64) {
    // Ranges that do not make up the listed object are of no use to a rerun.
    remove_all(*folder, job.files, parts);
    return Unexpected(CliError::transfer_failed(job.crc_mismatch_prefix + "local=" + std::to_string(crc) +
                                                ", remote=" + std::to_string(*job.crc64)));
  }
  const DestinationEntry target = destination_entry(*folder, job.destination);
  if (auto mode = take_destination_mode(data->fd.get(), target, job.destination, 0666 & ~platform::current_umask());
      !mode) {
    return Unexpected(mode.error());
  }
  if (const int error = data->fd.close_now(); error != 0) {
    return Unexpected(CliError::io_errno(error, "close " + job.files.data.string()));
  }
  if (::renameat(folder->fd(), entry_name(job.files.data).c_str(), target.dirfd, target.name.c_str()) != 0) {
    const int error = errno;
    if (error == ENOENT && is_same_file(target, info)) {
      remove_markers(*folder, job.files, parts);
      return Unexpected(finished_by_another_run(job));
    }
    remove_all(*folder, job.files, parts);
    return Unexpected(CliError::io_errno(error, "rename " + job.destination.string()));
  }
  remove_markers(*folder, job.files, parts);
  return fetched;
}

std::filesystem::path range_data_path(const std::filesystem::path& base) {
  std::filesystem::path data = base;
  data += ".data";
  return data;
}

}  // namespace zib::handler_common
