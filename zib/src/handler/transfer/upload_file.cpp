/*
 * Uploads a local file as one PUT or as a resumable multipart upload. The entry point settles
 * where the bytes are read, takes the size, asks whether the destination stays, and only then
 * chooses the way. Either way, bytes are hashed before they are sent, because the request carries
 * the hash. For a multipart upload this code supplies the job and a callback that sends one part,
 * while the shared runner decides which parts to send and keeps the checkpoint.
 */
#include "zib/src/handler/transfer/upload_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "handler_common/gone_upload.hpp"
#include "handler_common/range_parts.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/fs/held_source_file.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"
#include "platform/io/page_aligned_buffer.hpp"
#include "zib/src/domain/core/headers_json.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/checkpoint/checkpoint_files.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/transfer/file_body.hpp"
#include "zib/src/handler/transfer/object_head.hpp"
#include "zib/src/handler/transfer/part_hashes.hpp"
#include "zib/src/handler/transfer/resumable_multipart.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr std::size_t kHashChunk = 1024 * 1024;

HandlerResult<std::uint64_t> local_file_size(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return Unexpected(CliError::io_errno(error.value(), "stat " + path.string()));
  return size;
}

// Whether the destination object stays (no-clobber: it exists; newer: it
// is at least as recent as the local file).
HandlerResult<bool> destination_is_current(const infra::ZibClient& client, const UploadItem& item) {
  // Force answers without a HEAD, so a forced upload spends no request on the check.
  if (item.settings.overwrite == handler_common::OverwriteStrategy::Force) return false;
  auto head = head_object_headers(client, item.bucket, item.key);
  if (!head) return Unexpected(std::move(head).error());
  // No headers means there is no object to keep, so the upload goes ahead.
  if (!*head) return false;
  if (item.settings.overwrite == handler_common::OverwriteStrategy::NoClobber) return true;
  const auto remote = head_last_modified(**head);
  // Without a remote time the two cannot be compared, and the file is uploaded.
  if (!remote) return false;
  std::error_code error;
  const auto local = fs::last_write_time(item.read_from, error);
  if (error) return Unexpected(CliError::io_errno(error.value(), "stat " + item.source));
  // The file clock may count from another epoch than the system clock, so the local time is
  // converted before the comparison.
  const auto local_system = std::chrono::file_clock::to_sys(local);
  // Equal times keep the destination: against a remote 12:00:00, a local 12:00:00 is skipped and a
  // local 12:00:00.5 is uploaded.
  return *remote >= local_system;
}

platform::HttpHeaders write_headers(const UploadItem& item) {
  platform::HttpHeaders headers = build_upload_headers(item.settings.options, false);
  // The earlier HEAD cannot see an object created after it. With this header the request itself
  // asks the service to refuse when the key already exists.
  if (item.settings.overwrite == handler_common::OverwriteStrategy::NoClobber) headers.set("if-none-match", "*");
  return headers;
}

HandlerResult<UploadResult> put_whole_file(const infra::ZibClient& client, const UploadItem& item,
                                           std::uint64_t size) {
  // A full read of the file before the first byte is sent; the body then reads it again.
  auto hash = file_range_sha256(item.read_from, 0, std::nullopt);
  if (!hash) return Unexpected(std::move(hash).error());
  const bool no_clobber = item.settings.overwrite == handler_common::OverwriteStrategy::NoClobber;
  domain::ReplayableObjectRequest request{registry_command("cp upload"), "PUT", item.bucket, item.key, {},
                                          build_put_object_headers(item.settings.options, size, no_clobber), *hash};
  // Progress follows the body as it streams, whereas a multipart upload advances it by whole
  // finished parts.
  auto sent = domain::execute_object_replayable_streaming_request(
      client, request, body_shown_on(file_range_body(item.read_from, 0, size), item.settings.progress));
  if (!sent) return Unexpected(std::move(sent).error());
  UploadResult result;
  result.response = std::move(*sent);
  return result;
}

// Sends one range and keeps its number and ETag as the part's record. Several parts may be under
// way at once, so whatever this shares with other calls, such as hashes, has to bear concurrent
// use.
HandlerResult<domain::CompletedPart> upload_one_part(const infra::ZibClient& client, const UploadItem& item,
                                                     const std::string& upload_id,
                                                     const handler_common::RangePart& range, PartHashes& hashes) {
  auto hash = hashes.take(range);
  if (!hash) return Unexpected(std::move(hash).error());
  domain::ReplayableObjectRequest request{registry_command("cp multipart upload-part"), "PUT", item.bucket, item.key,
                                          build_upload_part_query(upload_id, range.number, item.settings.command_set),
                                          part_content_length_headers(range.length), *hash};
  auto sent = domain::execute_object_replayable_streaming_request(
      client, request, file_range_body(item.read_from, range.offset, range.length));
  if (!sent) return Unexpected(std::move(sent).error());
  const nlohmann::json* data = sent->data();
  if (data == nullptr || !data->contains("headers")) {
    return Unexpected(CliError::validation("UploadPart missing response data"));
  }
  const auto headers = domain::headers_of_json((*data)["headers"]);
  auto etag = response_etag(headers);
  // A part that was accepted but came back without an ETag still counts as failed, because the
  // completion has to name each part by its ETag.
  if (!etag) return Unexpected(CliError::validation("UploadPart response missing ETag"));
  return domain::CompletedPart{range.number, *etag, std::nullopt};
}

// Both the upload and the warning about a left one build their job here. They have to agree on the
// identity, or the warning would look for a different checkpoint from the one the upload wrote.
MultipartJob upload_job(const infra::ZibClient& client, const UploadItem& item, std::uint64_t size,
                        SourceVersion mtime) {
  return multipart_job(client, item.settings, item.source, mtime, item.bucket, item.key, size, write_headers(item));
}

// A whole-file upload of a file that an interrupted resumable upload to the
// same object left behind: that upload and its checkpoint are not touched,
// but the user hears of them.
void warn_of_left_upload(const infra::ZibClient& client, const UploadItem& item, std::uint64_t size) {
  // An empty file never goes as multipart, so it can have left no checkpoint.
  if (size == 0) return;
  auto mtime = file_mtime_nanos(item.read_from);
  // The upload has already succeeded at this point, so a failure here only drops the warning.
  if (!mtime) return;
  const MultipartJob job = upload_job(client, item, size, *mtime);
  if (const auto left = left_multipart_upload(job)) warn_left_multipart_upload(job, *left);
}

HandlerResult<UploadResult> multipart_upload(const infra::ZibClient& client, const UploadItem& item) {
  auto size = local_file_size(item.read_from);
  if (!size) return Unexpected(std::move(size).error());
  // The modification time becomes the source version in the job's identity, so that parts recorded
  // for an older state of the file are not taken for this one.
  auto mtime = file_mtime_nanos(item.read_from);
  if (!mtime) return Unexpected(std::move(mtime).error());
  MultipartJob job = upload_job(client, item, *size, *mtime);
  job.create_label = registry_command("cp multipart create");
  job.complete_label = registry_command("cp multipart complete");
  job.part_operation = "upload-part";
  job.mismatch_message = "checkpoint metadata does not match the local file; remove the checkpoint to restart";
  // A function rather than a value, so the whole file is read for its CRC-64 only when the runner
  // asks. It owns a copy of the path.
  job.source_crc64 = [read_from = item.read_from] { return handler_common::file_crc64(read_from); };
  // Planned from the part size in the job's identity, so the ranges hashed ahead follow the size
  // the checkpoint is tied to. The callback below holds this by reference, so it must live until
  // the runner returns.
  PartHashes hashes(item.read_from, handler_common::plan_range_parts(*size, job.identity.part_size),
                    job.concurrency);
  auto done = run_resumable_multipart(client, job, [&](const std::string& upload_id, const auto& range) {
    auto sent = upload_one_part(client, item, upload_id, range, hashes);
    // Advances only once a part has been sent; parts kept from an earlier run do not pass through
    // here.
    if (sent) handler_common::progress_inc(item.settings.progress, range.length);
    return sent;
  });
  if (!done) return Unexpected(std::move(done).error());
  UploadResult result;
  result.multipart = true;
  result.parts_sent = done->parts_sent;
  result.response = std::move(done->response);
  return result;
}

}  // namespace

// With checkpoints on and a threshold of 100 MiB, a file of exactly 100 MiB goes as multipart and
// one of 99 MiB as a single PUT. With them off, 5 GiB still fits one PUT and a byte more does not.
// The test for size above 0 matters when the threshold is 0, which an empty file would otherwise
// meet.
bool upload_is_multipart(std::uint64_t size, bool checkpoint, std::uint64_t threshold) {
  if (size > kSingleRequestLimit) return true;
  return checkpoint && size > 0 && size >= threshold;
}

HandlerResult<std::string> file_range_sha256(const fs::path& path, std::uint64_t offset,
                                             std::optional<std::uint64_t> length) {
  const platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return Unexpected(CliError::io_errno(errno, "open " + path.string()));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Unexpected(CliError::io_errno(errno, "stat " + path.string()));
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // The buffer holds no more than there is to read, so that a small file
  // costs a small buffer; it grows no further than 1 MiB. Reading stops at
  // the size the file had when it was opened (or sooner, when it ends
  // first): no read is spent to find the end.
  const std::uint64_t expected = std::min(length.value_or(UINT64_MAX), size > offset ? size - offset : 0);
  // From offset 1 MiB of a 2.5 MiB file, without a length, 1.5 MiB are expected and read as 1 MiB
  // and then 0.5 MiB. An offset at or past the end expects 0, and the result is the hash of no
  // bytes.
  std::uint64_t left = expected;
  // The lower bound of 1 keeps the buffer from having no size when there is nothing to read.
  const auto capacity = static_cast<std::size_t>(std::clamp<std::uint64_t>(expected, 1, kHashChunk));
  const platform::PageAlignedBuffer buffer(capacity);
  platform::Sha256Hasher hasher;
  auto at = static_cast<off_t>(offset);
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, left));
    const ssize_t got = ::pread(file.get(), buffer.data(), want, at);
    // An interrupted read has changed neither the position nor the count, so it is simply
    // repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Unexpected(CliError::io_errno(errno, "read " + path.string()));
    if (got == 0) break;  // the file ends first
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    // A read may return less than asked; count and position advance by what came, and the loop
    // fetches the rest.
    left -= static_cast<std::uint64_t>(got);
    at += got;
  }
  return hasher.finish_hex();
}

HandlerResult<UploadResult> upload_local_file(const infra::ZibClient& client, const UploadItem& named) {
  // Below a source root (a batch, or a move that removes its source after)
  // the file is read through its folders, held open; otherwise as named.
  std::optional<platform::HeldSourceFile> held;
  // Copied so that read_from can be set while source stays as the user wrote it, which the
  // checkpoint identity uses.
  UploadItem item = named;
  item.read_from = item.source;
  if (item.settings.source_root) {
    auto opened = platform::HeldSourceFile::open_beneath(*item.settings.source_root, item.source);
    if (!opened) return Unexpected(CliError::io(std::move(opened).error()));
    // Kept in the outer scope, since read_from leads through the held file until the last read is
    // done.
    held.emplace(std::move(opened).value());
    item.read_from = held->read_path();
  }
  // Taken before the destination is asked, so a missing local file is an error even where the
  // upload would have been skipped.
  auto size = local_file_size(item.read_from);
  if (!size) return Unexpected(std::move(size).error());
  auto current = destination_is_current(client, item);
  if (!current) return Unexpected(std::move(current).error());
  if (*current) {
    UploadResult skipped;
    skipped.skipped = true;
    return skipped;
  }
  const bool multipart = upload_is_multipart(*size, item.settings.checkpoint, item.settings.checkpoint_threshold);
  auto sent = multipart ? multipart_upload(client, item) : put_whole_file(client, item, *size);
  // Only after a whole-file PUT that succeeded: a multipart run takes up the checkpoint of its own
  // job.
  if (sent && !multipart) warn_of_left_upload(client, item, *size);
  // Set only for a file that was really sent; a skipped item returned earlier without an identity.
  if (sent && held) sent->sent_file = held->identity();
  return sent;
}

}  // namespace zib::jovzib::handler::transfer
