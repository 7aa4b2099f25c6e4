#include "kelmor/src/handler/high_level/file_download.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "handler_common/announced_size.hpp"
#include "handler_common/integrity.hpp"
#include "handler_common/range_data_file.hpp"
#include "kelmor/src/domain/client/retried_send.hpp"
#include "kelmor/src/domain/operations/download.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "platform/checksum/crc64.hpp"

namespace zib::kelmor::handler {
namespace {

using domain::KelmorClientError;

// Streams one attempt's body into a file, counting bytes and folding them
// into a CRC-64; `finish` checks the count (and the CRC when one is
// expected) and records a mismatch for the caller. Each chunk goes to the
// file straight from the transport's buffer: gathering the 16 KiB chunks
// into larger writes would copy every byte once more, which costs more than
// the write calls it saves.
class VerifyingFileConsumer final : public domain::DownloadConsumer {
 public:
  struct Expectation {
    handler_common::DownloadTempFile* file = nullptr;
    std::uint64_t length = 0;
    std::uint64_t crc64 = 0;  // 0: not compared here
    std::string label;        // the path named in mismatch messages
    bool ranged = false;
    handler_common::ProgressHandle progress;  // put at the bytes taken, when set
  };
  struct Outcome {
    std::mutex mutex;
    std::optional<agent::CliError> mismatch;
    std::uint64_t crc64 = 0;
  };

  VerifyingFileConsumer(Expectation expectation, Outcome& outcome)
      : expect_(std::move(expectation)), outcome_(outcome) {}

  // Empties the companion file for this attempt; the bar starts again.
  HighLevelResult<void> open() {
    handler_common::progress_set_position(expect_.progress, 0);
    return expect_.file->restart();
  }

  platform::Expected<void, KelmorClientError> write(std::string_view chunk) override {
    if (auto within = handler_common::within_announced_size(count_ + chunk.size(), expect_.length, expect_.label);
        !within) {
      std::lock_guard lock(outcome_.mutex);
      return mismatch(*within.error().text());
    }
    crc_ = platform::crc64(chunk, crc_);
    count_ += chunk.size();
    handler_common::progress_set_position(expect_.progress, count_);
    return write_all(chunk);
  }

  platform::Expected<void, KelmorClientError> finish() override {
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

  platform::Expected<void, KelmorClientError> write_all(std::string_view data) {
    while (!data.empty()) {
      ssize_t n = ::write(expect_.file->fd(), data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // The disk's failure (full, read-only, refused): the download is
        // not sent again for it, and the error names the destination.
        return platform::Unexpected(KelmorClientError::local(agent::CliError::io(
            n == 0 ? platform::IoError{platform::IoErrorKind::WriteZero, "write " + expect_.label + ": failed to write whole buffer"}
                   : platform::io_error_from_errno(errno, "write " + expect_.label))));
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  Expectation expect_;
  Outcome& outcome_;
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
          return platform::Unexpected(KelmorClientError::local(opened.error()));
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

// What the attempts of one range leave: the last write failure, or the
// CRC-64 of the range read whole.
struct RangeOutcome {
  std::optional<agent::CliError> failure;
  std::uint64_t crc64 = 0;
};

// One attempt's body of a range, handed to the shared in-place writer; a
// write failure is kept for the caller and stops the body.
class RangeConsumer final : public domain::DownloadConsumer {
 public:
  RangeConsumer(handler_common::RangeWriter& writer, RangeOutcome& outcome) : writer_(writer), outcome_(outcome) {
    writer_.restart();
    outcome_.failure.reset();
  }

  platform::Expected<void, KelmorClientError> write(std::string_view chunk) override {
    auto written = writer_.write(chunk);
    if (!written) return failed(std::move(written).error());
    return {};
  }

  platform::Expected<void, KelmorClientError> finish() override {
    auto crc = writer_.finish();
    if (!crc) return failed(std::move(crc).error());
    outcome_.crc64 = *crc;
    return {};
  }

 private:
  // A local write failure ends the range as it is; a body of the wrong
  // length is a broken transfer, fetched again.
  platform::Expected<void, KelmorClientError> failed(agent::CliError error) {
    outcome_.failure = error;
    if (error.variant() == agent::CliErrorVariant::Io) {
      return platform::Unexpected(KelmorClientError::local(std::move(error)));
    }
    const std::string* text = error.text();
    std::string message = text != nullptr ? *text : agent::fmt_cli_error(error);
    return platform::Unexpected(
        KelmorClientError::body_io(platform::IoError{platform::IoErrorKind::InvalidData, std::move(message)}));
  }

  handler_common::RangeWriter& writer_;
  RangeOutcome& outcome_;
};

HighLevelResult<std::uint64_t> fetch_range(const domain::KelmorClient& client, const domain::GetFileInput& input,
                                           handler_common::RangeWriter& writer, domain::RateLimiter* limiter) {
  RangeOutcome outcome;
  auto fetched = domain::get_file(
      client, input,
      [&](const domain::FileMeta&) -> platform::Expected<std::unique_ptr<domain::DownloadConsumer>, KelmorClientError> {
        return std::unique_ptr<domain::DownloadConsumer>(std::make_unique<RangeConsumer>(writer, outcome));
      },
      limiter);
  if (!fetched) {
    if (outcome.failure && fetched.error().kind() == KelmorClientError::Kind::BodyIo) {
      return platform::Unexpected(*outcome.failure);
    }
    return platform::Unexpected(map_client_error(fetched.error()));
  }
  return outcome.crc64;
}

}  // namespace

std::filesystem::path range_download_base(const RemoteFileVersion& source,
                                          const std::filesystem::path& destination) {
  const std::string source_text =
      "kelmor://" + source.instance + "/" + source.space + "/" + source.file_path + "#" + source.etag;
  return range_download_dir(destination, source_text, source.size);
}

HighLevelResult<void> download_whole_file(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                          const std::filesystem::path& destination, domain::RateLimiter* limiter,
                                          const handler_common::ProgressHandle& progress,
                                          handler_common::CompanionFolders* companions,
                                          const platform::FolderHandle& folder) {
  // The companion file goes on every failure, the final rename's included.
  auto temp = companions != nullptr
                  ? handler_common::DownloadTempFile::create(destination, *companions, folder)
                  : handler_common::DownloadTempFile::create(destination, kCompanionNaming, folder);
  if (!temp) return platform::Unexpected(temp.error());
  auto fetched = fetch_into(client, get_input(source),
                            {&*temp, source.size, source.crc64, destination.string(), false, progress}, limiter);
  if (!fetched) return platform::Unexpected(fetched.error());
  return temp->commit();
}

HighLevelResult<void> parallel_range_download(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                              const std::filesystem::path& destination, std::uint64_t concurrency,
                                              std::shared_ptr<domain::RateLimiter> limiter,
                                              const RangeFetched& on_fetched, const platform::FolderHandle& folder) {
  const std::filesystem::path base = range_download_base(source, destination);
  handler_common::RangedDownloadJob job;
  job.files = {handler_common::range_data_path(base),
               [&base](std::uint32_t number) { return handler_common::range_part_path(base, number); }};
  job.destination = destination;
  job.folder = folder;
  job.size = source.size;
  job.concurrency = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(concurrency, 1, UINT32_MAX));
  if (source.crc64 != 0) job.crc64 = source.crc64;
  job.label = destination.string();
  job.crc_mismatch_prefix = "CRC64 mismatch for '" + destination.string() + "': ";
  // The ranges carry no checksum of their own: a range whose bytes were
  // altered in transit shows only in the whole file's CRC-64. They are
  // fetched again, as a whole download that fails its CRC-64 is, within the
  // client's retry budget and after its back-off.
  job.crc_retries = client.max_retry_count();
  // A size the destination cannot hold is refused before its plan is made.
  if (auto room = handler_common::check_room_for_ranged_download(job); !room) {
    return platform::Unexpected(std::move(room).error());
  }
  const std::vector<handler_common::RangePart> parts = handler_common::plan_range_parts(source.size, kRangePartSize);
  // A range is told once, however often it is fetched.
  std::mutex told_mutex;
  std::set<std::uint32_t> told;
  const auto fetch = [&](const handler_common::RangePart& part, handler_common::RangeWriter& writer) {
    domain::GetFileInput input = get_input(source);
    input.range = "bytes=" + std::to_string(part.offset) + "-" + std::to_string(part.offset + part.length - 1);
    auto fetched = fetch_range(client, input, writer, limiter.get());
    if (fetched && on_fetched) {
      std::unique_lock lock(told_mutex);
      if (told.insert(part.number).second) {
        lock.unlock();
        on_fetched(part);
      }
    }
    return fetched;
  };
  auto done = handler_common::run_ranged_download(job, parts, fetch);
  if (!done) return platform::Unexpected(std::move(done).error());
  return {};
}

HighLevelResult<void> kelmor_download_file(const domain::KelmorClient& client, const RemoteFileVersion& source,
                                           const std::filesystem::path& destination,
                                           const handler_common::TransferSettings& settings, bool ranged_allowed,
                                           const std::optional<std::string>& bandwidth_limit,
                                           const handler_common::ProgressHandle& progress,
                                           handler_common::CompanionFolders* companions,
                                           const platform::FolderHandle& folder) {
  // One limiter paces every range, or every chunk of the single request.
  auto limiter = build_bandwidth_limiter(bandwidth_limit);
  if (!limiter) return platform::Unexpected(limiter.error());
  if (ranged_allowed && source.size >= settings.checkpoint_threshold) {
    RangeFetched advance;
    if (progress) {
      advance = [&](const handler_common::RangePart& part) {
        progress->inc(part_progress_units(part.number, kRangePartSize, source.size, settings));
      };
    }
    return parallel_range_download(client, source, destination, settings.multipart_concurrency, *limiter, advance,
                                   folder);
  }
  return download_whole_file(client, source, destination, limiter->get(), progress, companions, folder);
}

}  // namespace zib::kelmor::handler
