#include "kelmor/src/handler/high_level/file_download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <vector>

#include "handler_common/integrity.hpp"
#include "handler_common/range_parts.hpp"
#include "kelmor/src/domain/operations/download.hpp"
#include "kelmor/src/handler/common/client_building.hpp"
#include "kelmor/src/handler/common/client_errors.hpp"
#include "kelmor/src/handler/common/local_paths.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::kelmor::handler {
namespace {

using domain::KelmorClientError;

constexpr std::size_t kWriteBuffer = 1 << 20;

agent::CliError io_failure(std::string_view what, const std::filesystem::path& path) {
  return agent::CliError::io(platform::io_error_from_errno(errno, std::string(what) + " " + path.string()));
}

// Streams one attempt's body into a file, counting bytes and folding them
// into a CRC-64; `finish` checks the count (and the CRC when one is
// expected) and records a mismatch for the caller.
class VerifyingFileConsumer final : public domain::DownloadConsumer {
 public:
  struct Expectation {
    std::filesystem::path path;
    std::uint64_t length = 0;
    std::uint64_t crc64 = 0;  // 0: not compared here
    std::string label;        // the path named in mismatch messages
    bool ranged = false;
  };
  struct Outcome {
    std::mutex mutex;
    std::optional<agent::CliError> mismatch;
    std::uint64_t crc64 = 0;
  };

  VerifyingFileConsumer(Expectation expectation, Outcome& outcome)
      : expect_(std::move(expectation)), outcome_(outcome) {
    buffer_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expect_.length, kWriteBuffer)));
  }
  ~VerifyingFileConsumer() override {
    if (fd_ >= 0) ::close(fd_);
  }

  HighLevelResult<void> open() {
    fd_ = ::open(expect_.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return platform::Unexpected(io_failure("create", expect_.path));
    return {};
  }

  platform::Expected<void, KelmorClientError> write(std::string_view chunk) override {
    crc_ = platform::crc64(chunk, crc_);
    count_ += chunk.size();
    if (buffer_.size() + chunk.size() > kWriteBuffer) {
      if (auto flushed = flush(); !flushed) return flushed;
    }
    if (chunk.size() >= kWriteBuffer) return write_all(chunk);
    buffer_.append(chunk);
    return {};
  }

  platform::Expected<void, KelmorClientError> finish() override {
    if (auto flushed = flush(); !flushed) return flushed;
    if (::close(fd_) != 0) {
      fd_ = -1;
      return platform::Unexpected(KelmorClientError::body_io(platform::io_error_from_errno(errno, "close")));
    }
    fd_ = -1;
    std::lock_guard lock(outcome_.mutex);
    if (count_ != expect_.length) {
      std::string message = std::string(expect_.ranged ? "range " : "") + "download length mismatch for '" +
                            expect_.label + "': expected=" + std::to_string(expect_.length) +
                            ", actual=" + std::to_string(count_);
      return mismatch(message);
    }
    if (expect_.crc64 != 0 && crc_ != expect_.crc64) {
      return mismatch("CRC64 mismatch for '" + expect_.label + "': local=" + std::to_string(crc_) +
                      ", remote=" + std::to_string(expect_.crc64));
    }
    outcome_.mismatch.reset();
    outcome_.crc64 = crc_;
    return {};
  }

 private:
  platform::Expected<void, KelmorClientError> mismatch(const std::string& message) {
    outcome_.mismatch = agent::CliError::transfer_failed(message);
    return platform::Unexpected(
        KelmorClientError::body_io(platform::IoError{platform::IoErrorKind::InvalidData, message}));
  }

  platform::Expected<void, KelmorClientError> flush() {
    if (buffer_.empty()) return {};
    auto written = write_all(buffer_);
    buffer_.clear();
    return written;
  }

  platform::Expected<void, KelmorClientError> write_all(std::string_view data) {
    while (!data.empty()) {
      ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        return platform::Unexpected(KelmorClientError::body_io(
            n == 0 ? platform::IoError{platform::IoErrorKind::WriteZero, "failed to write whole buffer"}
                   : platform::io_error_from_errno(errno, "write " + expect_.path.string())));
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  Expectation expect_;
  Outcome& outcome_;
  int fd_ = -1;
  std::string buffer_;
  std::uint64_t count_ = 0;
  std::uint64_t crc_ = 0;
};

domain::GetFileInput get_input(const RemoteFileVersion& source) {
  domain::GetFileInput input;
  input.instance_id = source.instance;
  input.space_id = source.space;
  input.file_path = source.file_path;
  input.if_match = source.etag;
  return input;
}

// Fetches into `path`; on success gives the CRC-64 of what was written.
HighLevelResult<std::uint64_t> fetch_into(const domain::KelmorClient& client, const domain::GetFileInput& input,
                                          VerifyingFileConsumer::Expectation expectation,
                                          domain::RateLimiter* limiter) {
  VerifyingFileConsumer::Outcome outcome;
  auto fetched = domain::get_file(
      client, input,
      [&](const domain::FileMeta&) -> platform::Expected<std::unique_ptr<domain::DownloadConsumer>, KelmorClientError> {
        auto consumer = std::make_unique<VerifyingFileConsumer>(expectation, outcome);
        if (auto opened = consumer->open(); !opened) {
          return platform::Unexpected(KelmorClientError::auth(opened.error()));
        }
        return std::unique_ptr<domain::DownloadConsumer>(std::move(consumer));
      },
      limiter);
  if (!fetched) {
    std::lock_guard lock(outcome.mutex);
    if (outcome.mismatch && fetched.error().kind() == KelmorClientError::Kind::BodyIo) {
      return platform::Unexpected(*outcome.mismatch);
    }
    return platform::Unexpected(map_client_error(fetched.error()));
  }
  std::lock_guard lock(outcome.mutex);
  return outcome.crc64;
}

HighLevelResult<void> rename_over(const std::filesystem::path& temp, const std::filesystem::path& destination) {
  std::error_code ec;
  std::filesystem::rename(temp, destination, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return platform::Unexpected(io_failure("rename", destination));
  }
  return {};
}

// Removes the temporary file unless released.
struct TempFileGuard {
  std::filesystem::path path;
  bool keep = false;
  ~TempFileGuard() {
    if (keep) return;
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

// The data file of a ranged download: every range is written in place at
// its offset, so the finished file is renamed, never copied.
struct RangeDataFile {
  int fd = -1;
  bool fresh = false;  // created or resized now: no earlier range counts

  static HighLevelResult<RangeDataFile> open(const std::filesystem::path& path, std::uint64_t size) {
    RangeDataFile file;
    file.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file.fd < 0) return platform::Unexpected(io_failure("open", path));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) != size) {
      file.fresh = true;
      if (::ftruncate(file.fd, 0) != 0 || ::ftruncate(file.fd, static_cast<off_t>(size)) != 0) {
        auto error = io_failure("resize", path);
        file.close();
        return platform::Unexpected(error);
      }
    }
    return file;
  }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// One range's bytes, written at their offset of the shared data file.
class RangeConsumer final : public domain::DownloadConsumer {
 public:
  RangeConsumer(int fd, handler_common::RangePart part, std::string label, VerifyingFileConsumer::Outcome& outcome)
      : fd_(fd), part_(part), label_(std::move(label)), outcome_(outcome) {
    buffer_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(part_.length, kWriteBuffer)));
  }

  platform::Expected<void, KelmorClientError> write(std::string_view chunk) override {
    if (count_ + chunk.size() > part_.length) return mismatch(count_ + chunk.size());
    crc_ = platform::crc64(chunk, crc_);
    if (buffer_.size() + chunk.size() > kWriteBuffer) {
      if (auto flushed = flush(); !flushed) return flushed;
    }
    buffer_.append(chunk);
    return {};
  }

  platform::Expected<void, KelmorClientError> finish() override {
    if (auto flushed = flush(); !flushed) return flushed;
    if (count_ != part_.length) return mismatch(count_);
    std::lock_guard lock(outcome_.mutex);
    outcome_.mismatch.reset();
    outcome_.crc64 = crc_;
    return {};
  }

 private:
  platform::Expected<void, KelmorClientError> flush() {
    std::string_view data = buffer_;
    while (!data.empty()) {
      ssize_t n = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(part_.offset + count_));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        return platform::Unexpected(KelmorClientError::auth(agent::CliError::io(
            n == 0 ? platform::IoError{platform::IoErrorKind::WriteZero, "failed to write whole buffer"}
                   : platform::io_error_from_errno(errno, "write " + label_))));
      }
      data.remove_prefix(static_cast<std::size_t>(n));
      count_ += static_cast<std::uint64_t>(n);
    }
    buffer_.clear();
    return {};
  }

  platform::Expected<void, KelmorClientError> mismatch(std::uint64_t actual) {
    std::string message = "range download length mismatch for '" + label_ + "': expected=" +
                          std::to_string(part_.length) + ", actual=" + std::to_string(actual);
    std::lock_guard lock(outcome_.mutex);
    outcome_.mismatch = agent::CliError::transfer_failed(message);
    return platform::Unexpected(
        KelmorClientError::body_io(platform::IoError{platform::IoErrorKind::InvalidData, message}));
  }

  int fd_;
  handler_common::RangePart part_;
  std::string label_;
  VerifyingFileConsumer::Outcome& outcome_;
  std::string buffer_;
  std::uint64_t count_ = 0;
  std::uint64_t crc_ = 0;
};

HighLevelResult<std::uint64_t> fetch_range(const domain::KelmorClient& client, const domain::GetFileInput& input,
                                           int fd, handler_common::RangePart part, const std::string& label,
                                           domain::RateLimiter* limiter) {
  VerifyingFileConsumer::Outcome outcome;
  auto fetched = domain::get_file(
      client, input,
      [&](const domain::FileMeta&) -> platform::Expected<std::unique_ptr<domain::DownloadConsumer>, KelmorClientError> {
        return std::unique_ptr<domain::DownloadConsumer>(std::make_unique<RangeConsumer>(fd, part, label, outcome));
      },
      limiter);
  std::lock_guard lock(outcome.mutex);
  if (!fetched) {
    if (outcome.mismatch && fetched.error().kind() == KelmorClientError::Kind::BodyIo) {
      return platform::Unexpected(*outcome.mismatch);
    }
    return platform::Unexpected(map_client_error(fetched.error()));
  }
  return outcome.crc64;
}

// A finished range leaves a marker holding its CRC-64 in decimal.
std::optional<std::uint64_t> read_part_marker(const std::filesystem::path& marker) {
  std::ifstream in(marker);
  std::uint64_t crc = 0;
  if (!(in >> crc)) return std::nullopt;
  return crc;
}

HighLevelResult<void> write_part_marker(const std::filesystem::path& marker, std::uint64_t crc) {
  std::ofstream out(marker, std::ios::trunc);
  out << crc;
  out.close();
  if (!out) return platform::Unexpected(io_failure("write", marker));
  return {};
}

}  // namespace

std::filesystem::path companion_temp_path(const std::filesystem::path& destination) {
  static std::atomic<std::uint64_t> counter{0};
  std::string name = destination.filename().string();
  if (name.empty()) name = "download";
  return destination.parent_path() / ("." + name + ".kelmor-tmp-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter.fetch_add(1)));
}

std::filesystem::path range_data_path(const std::filesystem::path& base) {
  std::filesystem::path data = base;
  data += ".data";
  return data;
}

std::filesystem::path range_download_base(const RemoteFileVersion& source,
                                          const std::filesystem::path& destination) {
  const std::string source_text =
      "kelmor://" + source.instance + "/" + source.space + "/" + source.file_path + "#" + source.etag;
  return handler_common::range_base_path(destination, source_text, source.size, kRangeMarker);
}

HighLevelResult<void> download_whole_file(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                          const std::filesystem::path& destination, domain::RateLimiter* limiter) {
  TempFileGuard temp{companion_temp_path(destination)};
  auto fetched = fetch_into(client, get_input(source),
                            {temp.path, source.size, source.crc64, destination.string(), false}, limiter);
  if (!fetched) return platform::Unexpected(fetched.error());
  temp.keep = true;
  return rename_over(temp.path, destination);
}

HighLevelResult<void> parallel_range_download(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                              const std::filesystem::path& destination, std::uint64_t concurrency,
                                              std::shared_ptr<domain::RateLimiter> limiter) {
  const std::filesystem::path base = range_download_base(source, destination);
  const std::filesystem::path data_path = range_data_path(base);
  const std::vector<handler_common::RangePart> parts = handler_common::plan_range_parts(source.size, kRangePartSize);

  auto data = RangeDataFile::open(data_path, source.size);
  if (!data) return platform::Unexpected(data.error());
  std::vector<std::optional<std::uint64_t>> part_crcs(parts.size());
  if (!data->fresh) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      part_crcs[i] = read_part_marker(handler_common::range_part_path(base, parts[i].number));
    }
  } else {
    (void)handler_common::remove_range_parts(base, parts);  // markers of lost data
  }

  std::mutex failure_mutex;
  std::optional<agent::CliError> failure;
  std::atomic<bool> failed{false};
  {
    platform::BoundedTaskGroup<void> group(concurrency == 0 ? 1 : concurrency);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (part_crcs[i]) continue;  // finished by an earlier run of this same download
      const auto part = parts[i];
      group.spawn([&, i, part](const platform::CancellationToken&) {
        if (failed.load()) return;
        domain::GetFileInput input = get_input(source);
        input.range = "bytes=" + std::to_string(part.offset) + "-" + std::to_string(part.offset + part.length - 1);
        auto fetched = fetch_range(client, input, data->fd, part, data_path.string(), limiter.get());
        if (fetched) {
          part_crcs[i] = *fetched;
          auto marked = write_part_marker(handler_common::range_part_path(base, part.number), *fetched);
          if (marked) return;
          fetched = platform::Unexpected(marked.error());
        }
        std::lock_guard lock(failure_mutex);
        if (!failure) failure = fetched.error();
        failed.store(true);
      });
    }
    group.wait_all();
  }
  data->close();
  if (failure) return platform::Unexpected(*failure);

  std::uint64_t crc = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    crc = i == 0 ? *part_crcs[i] : platform::crc64_combine(crc, *part_crcs[i], parts[i].length);
  }
  if (source.crc64 != 0 && crc != source.crc64) {
    // Ranges that do not make up the listed file are of no use to a rerun.
    std::error_code ec;
    std::filesystem::remove(data_path, ec);
    (void)handler_common::remove_range_parts(base, parts);
    return platform::Unexpected(agent::CliError::transfer_failed(
        "CRC64 mismatch for '" + destination.string() + "': local=" + std::to_string(crc) +
        ", remote=" + std::to_string(source.crc64)));
  }
  if (auto renamed = rename_over(data_path, destination); !renamed) return renamed;
  return handler_common::remove_range_parts(base, parts);
}

HighLevelResult<void> kelmor_download_file(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                           const std::filesystem::path& destination,
                                           const handler_common::TransferSettings& settings, bool ranged_allowed,
                                           const std::optional<std::string>& bandwidth_limit) {
  // One limiter paces every range, or every chunk of the single request.
  auto limiter = build_bandwidth_limiter(bandwidth_limit);
  if (!limiter) return platform::Unexpected(limiter.error());
  if (ranged_allowed && source.size >= settings.checkpoint_threshold) {
    return parallel_range_download(client, source, destination, settings.multipart_concurrency, *limiter);
  }
  return download_whole_file(client, source, destination, limiter->get());
}

}  // namespace zib::kelmor::handler
