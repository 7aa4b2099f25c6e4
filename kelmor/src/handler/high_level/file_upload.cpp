/*
 * Uploads one local file, either in a single request or in parts sent in parallel, and compares
 * the CRC-64 of the bytes sent with the one the service reports. kelmor_upload_file_with_crc64
 * measures the file and picks the way. The multipart way loads or creates a checkpoint, sends the
 * parts it does not record, saves it after each one, completes the upload and removes the
 * checkpoint last. When the service no longer knows the upload, the destination is inspected to
 * tell a finished upload from a lost one, and a lost one may be started again once.
 */
#include "kelmor/src/handler/high_level/file_upload.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "handler_common/gone_upload.hpp"
#include "handler_common/local_file_identity.hpp"
#include "handler_common/range_parts.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/domain/operations/upload_operations.hpp"
#include "kelmor/src/handler/batch/checkpoint_paths.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/batch/progress_plans.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::kelmor::handler {
namespace {

// Reads errno, so it has to be called right after the failed system call, before anything that
// could overwrite it.
agent::CliError io_failure(std::string_view what, const std::filesystem::path& path) {
  return agent::CliError::io(platform::io_error_from_errno(errno, std::string(what) + " " + path.string()));
}

// Where the source's bytes are read: the held file, else the path.
std::filesystem::path read_path_of(const std::filesystem::path& source, const UploadOptions& options) {
  // Sizes, identities, checksums and request bodies all use this path, while messages keep naming
  // `source`, the path the user knows.
  return options.held != nullptr ? options.held->read_path() : source;
}

// A remote value of 0 means there is nothing to compare with, and the local value passes. With
// local 7, remote 0 and remote 7 succeed and remote 9 fails; `prefix` says which file or part the
// message is about.
HighLevelResult<std::uint64_t> verify_remote_crc(std::uint64_t remote, std::uint64_t local, std::string_view prefix) {
  if (remote != 0 && remote != local) {
    return platform::Unexpected(agent::CliError::transfer_failed(
        std::string(prefix) + "local=" + std::to_string(local) + ", remote=" + std::to_string(remote)));
  }
  return local;
}

}  // namespace

bool uses_multipart_upload(std::uint64_t size, const UploadOptions& options) {
  // The two limits differ at their edge: a file of exactly kSingleUploadLimit bytes still goes in
  // one request unless checkpoints are on and it reaches the threshold, whereas a file of exactly
  // the threshold already goes in parts. Above the single limit, parts are used even without a
  // checkpoint.
  return size > kSingleUploadLimit || (options.checkpoint && size >= options.settings.checkpoint_threshold);
}

namespace {

// The CRC-64 of `length` bytes at `offset` of a file.
HighLevelResult<std::uint64_t> crc64_of_file_range(const std::filesystem::path& path, std::uint64_t offset,
                                                   std::uint64_t length) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return platform::Unexpected(io_failure("open", path));
  // At most 1 MiB is held at a time, so a long range does not have to fit in memory. A length of 0
  // gives an empty buffer, skips the loop and returns 0.
  std::string buffer(std::min<std::uint64_t>(length, 1 << 20), '\0');
  std::uint64_t crc = 0;
  std::uint64_t done = 0;
  while (done < length) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
    // The position comes from `done`, so a short read simply continues where it stopped. A range
    // of 2.5 MiB takes reads of 1, 1 and 0.5 MiB when each is answered in full.
    ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The error is built before the close, which may change errno.
      auto error = io_failure("read", path);
      ::close(fd);
      return platform::Unexpected(error);
    }
    if (n == 0) break;  // a file that became shorter: what is there is what gets sent
    crc = platform::crc64(std::string_view(buffer.data(), static_cast<std::size_t>(n)), crc);
    done += static_cast<std::uint64_t>(n);
  }
  ::close(fd);
  return crc;
}

// One PUT of the bytes read from `read`; `source` names the file.
HighLevelResult<UploadedFile> single_upload_from(const domain::KelmorClient& client,
                                                 const std::filesystem::path& source,
                                                 const std::filesystem::path& read, const RemoteFileTarget& target,
                                                 std::uint64_t size, std::shared_ptr<domain::RateLimiter> limiter) {
  // The CRC-64 of what was sent is folded while the body streams out.
  auto digest = std::make_shared<domain::BodyDigest>();
  domain::PutFileInput input;
  input.instance_id = target.instance;
  input.space_id = target.space;
  input.file_path = target.file_path;
  input.body.content = read;
  // The digest is shared with the request body: it is filled while the file is sent and read here
  // once put_file has returned, so the checksum describes the bytes that went out and needs no
  // second read of the file.
  input.body.digest = digest;
  input.content_length = size;
  input.limiter = std::move(limiter);
  auto put = domain::put_file(client, input);
  if (!put) return platform::Unexpected(map_client_error(put.error()));
  // The comparison can only come after the service has answered, so a mismatch is reported for a
  // request that itself succeeded.
  auto checked =
      verify_remote_crc(put->hash_crc64_ecma, digest->crc64, "CRC64 mismatch for '" + source.string() + "': ");
  if (!checked) return platform::Unexpected(checked.error());
  // The last value is the number of parts, 0 for a file sent in one request.
  return UploadedFile{put->size, put->etag, put->response.request_id, digest->crc64, 0};
}

// Streams the part from disk, folding its CRC-64 as it goes out, and
// compares the service's part CRC-64: "CRC64 mismatch for part {}:
// local={}, remote={}".
HighLevelResult<UploadedPart> kelmor_upload_part_with_crc64(const domain::KelmorClient& client,
                                                            const RemoteFileTarget& target,
                                                            const std::string& upload_id, std::int32_t part_number,
                                                            const std::filesystem::path& source, std::uint64_t offset,
                                                            std::uint64_t length,
                                                            std::shared_ptr<domain::RateLimiter> limiter) {
  auto digest = std::make_shared<domain::BodyDigest>();
  domain::UploadPartInput input;
  input.instance_id = target.instance;
  input.space_id = target.space;
  input.file_path = target.file_path;
  input.upload_id = upload_id;
  input.part_number = part_number;
  // `source` is the path to read from, which the caller passes as the held file's path when there
  // is one. Each part opens its own window of `length` bytes at `offset`, so parts can be sent at
  // the same time.
  input.body = domain::FileBodySource{source, offset, length, true, digest};
  input.limiter = std::move(limiter);
  auto answer = domain::upload_part(client, input);
  if (!answer) return platform::Unexpected(map_client_error(answer.error()));
  auto checked = verify_remote_crc(answer->hash_crc64_ecma, digest->crc64,
                                   "CRC64 mismatch for part " + std::to_string(part_number) + ": ");
  if (!checked) return platform::Unexpected(checked.error());
  // The length and CRC-64 are those of the bytes sent, taken from the digest and not from the
  // plan.
  return UploadedPart{part_number, answer->etag, digest->bytes, digest->crc64};
}

}  // namespace

HighLevelResult<void> abort_kelmor_multipart_upload(const domain::KelmorClient& client, const RemoteFileTarget& target,
                                                    const std::string& upload_id) {
  auto aborted = domain::abort_multipart_upload(
      client, domain::AbortMultipartUploadInput{target.instance, target.space, target.file_path, upload_id});
  if (!aborted) return platform::Unexpected(map_client_error(aborted.error()));
  return {};
}

namespace {

// A request naming the upload was answered "not found": the upload is gone.
bool upload_is_gone(const agent::CliError& error) { return error.variant() == agent::CliErrorVariant::NotFound; }

// The destination as uploaded when it holds the source: the same size and
// the CRC-64 of the local file; none when it is absent or differs.
HighLevelResult<std::optional<UploadedFile>> stored_source(const domain::KelmorClient& client,
                                                           const RemoteFileTarget& target,
                                                           const std::filesystem::path& read, std::uint64_t size) {
  auto head = domain::head_file(client, domain::HeadFileInput{target.instance, target.space, target.file_path});
  std::optional<handler_common::StoredObjectFacts> facts;
  if (head) {
    // A negative size in the answer is taken as 0 before the conversion, which would otherwise
    // turn it into a huge unsigned number.
    facts = handler_common::StoredObjectFacts{static_cast<std::uint64_t>(std::max<std::int64_t>(head->size, 0)),
                                              head->hash_crc64_ecma};
  } else {
    const auto* fep = head.error().fep_error();
    // Only a 404 means the destination is absent and leaves `facts` empty. After any other failure
    // nothing is known about the destination, so the error is returned instead of being read as
    // "not stored".
    if (!fep || fep->status_code != 404) return platform::Unexpected(map_client_error(head.error()));
  }
  std::uint64_t local = 0;
  // The local checksum is handed over as a callback because it costs a read of the whole file. Its
  // value is also kept in `local`, for the result returned below.
  auto holds = handler_common::destination_holds_source(facts, size, [&]() -> HighLevelResult<std::uint64_t> {
    auto crc = handler_common::file_crc64(read);
    if (crc) local = *crc;
    return crc;
  });
  if (!holds) return platform::Unexpected(holds.error());
  if (!*holds) return std::optional<UploadedFile>();
  // No completion was answered in this run, so the part count is worked out again from the size
  // with the same plan an upload would use.
  const std::size_t parts = handler_common::plan_range_parts(size, kDriveMultipartPartSize).size();
  return std::optional<UploadedFile>(UploadedFile{head->size, head->etag, head->response.request_id, local, parts});
}

std::string kelmor_target_uri(const RemoteFileTarget& target) {
  return "kelmor://" + target.instance + "/" + target.space + "/" + target.file_path;
}

// Sends the parts the checkpoint does not record (opening the upload when
// it names none), completes the upload and checks the whole file's CRC-64.
HighLevelResult<UploadedFile> upload_unrecorded_parts(const domain::KelmorClient& client,
                                                      const std::filesystem::path& source,
                                                      const std::filesystem::path& read,
                                                      const RemoteFileTarget& target, std::uint64_t size,
                                                      const UploadOptions& options,
                                                      const std::optional<std::filesystem::path>& checkpoint_path,
                                                      UploadCheckpoint& checkpoint) {
  if (!checkpoint.upload_id) {
    domain::InitiateMultipartUploadInput initiate{target.instance, target.space, target.file_path, std::nullopt,
                                                  std::nullopt};
    auto started = domain::initiate_multipart_upload(client, initiate);
    if (!started) return platform::Unexpected(map_client_error(started.error()));
    if (!started->upload_id.empty()) checkpoint.upload_id = started->upload_id;
    // The id is saved before any part is sent, so that a run stopped during the first parts leaves
    // a checkpoint that names its upload.
    if (auto saved = save_upload_checkpoint(checkpoint_path, checkpoint); !saved) {
      return platform::Unexpected(saved.error());
    }
    if (!checkpoint.upload_id) {
      return platform::Unexpected(agent::CliError::validation("multipart upload id is missing"));
    }
  }
  // The tasks below read this copy without the lock, while `checkpoint` itself is changed under
  // it.
  const std::string upload_id = *checkpoint.upload_id;

  const auto parts = handler_common::plan_range_parts(size, kDriveMultipartPartSize);
  std::map<std::int32_t, UploadPartCheckpoint> finished;
  // Keyed by part number, the map lets a later entry replace an earlier one for the same part, and
  // it later yields the parts in ascending order whatever order they finished in.
  for (const auto& part : checkpoint.completed_parts) finished[part.part_number] = part;
  // The bar counts bytes: each part's length, the last one shorter.
  handler_common::TransferSettings byte_unit = options.settings;
  byte_unit.progress_granularity = handler_common::ProgressGranularity::Byte;
  const auto part_units = [&](std::int32_t number) {
    return part_progress_units(static_cast<std::uint32_t>(number), kDriveMultipartPartSize, size, byte_unit);
  };
  if (options.progress) {
    std::uint64_t done = 0;
    // A resumed upload starts the bar at what is already stored. With a part size of P and a file
    // of 2.5 P, a recorded first and last part put it at P + 0.5 P = 1.5 P.
    for (const auto& [number, part] : finished) done += part_units(number);
    options.progress->set_position(done);
  }

  std::mutex mutex;  // guards checkpoint, finished and failure
  std::optional<agent::CliError> failure;
  std::atomic<bool> failed{false};
  {
    platform::BoundedTaskGroup<void> group(options.settings.multipart_concurrency);
    for (const auto& part : parts) {
      const auto number = static_cast<std::int32_t>(part.number);
      if (finished.count(number)) continue;
      // `part` and `number` are copied because the loop moves on before the task runs; the rest is
      // held by reference and stays alive because wait_all comes before the end of the block.
      group.spawn([&, part, number](const platform::CancellationToken&) {
        // After a failure, parts that have not started give up here. Parts already being sent run
        // to their end and are still recorded, so a later run need not send them again.
        if (failed.load()) return;
        auto sent = kelmor_upload_part_with_crc64(client, target, upload_id, number, read, part.offset,
                                                  part.length, options.limiter);
        // The lock is taken only after the transfer, so parts travel in parallel while checkpoint
        // changes and saves happen one at a time.
        std::lock_guard lock(mutex);
        if (!sent) {
          // The first failure is the one reported; later ones are often only its consequences.
          if (!failure) failure = sent.error();
          failed.store(true);
          return;
        }
        UploadPartCheckpoint entry{number, sent->etag, sent->crc64};
        finished[number] = entry;
        checkpoint.completed_parts.push_back(entry);
        // The save comes before the bar moves, so a part whose save ends the upload is not shown
        // as done.
        if (auto saved = save_upload_checkpoint(checkpoint_path, checkpoint); !saved && !failure) {
          failure = saved.error();
          failed.store(true);
          return;
        }
        handler_common::progress_inc(options.progress, part_units(number));
      });
    }
    group.wait_all();
  }
  // All tasks have ended, so `failure` can be read without the lock. With a checkpoint the upload
  // is kept for a later run; without one its id is lost on return, so it is aborted. The abort's
  // own result is dropped so that the first failure reaches the caller.
  if (failure) {
    if (!checkpoint_path) (void)abort_kelmor_multipart_upload(client, target, upload_id);
    return platform::Unexpected(*failure);
  }

  domain::CompleteMultipartUploadInput complete{target.instance, target.space, target.file_path, upload_id, {}};
  // The list covers parts recorded by earlier runs as well as those just sent, each with the
  // entity tag the service gave for it.
  for (const auto& [number, part] : finished) complete.parts.push_back({number, part.etag});
  auto completed = domain::complete_multipart_upload(client, complete);
  if (!completed) {
    if (!checkpoint_path) (void)abort_kelmor_multipart_upload(client, target, upload_id);
    return platform::Unexpected(map_client_error(completed.error()));
  }

  // The whole-file CRC-64 from the parts' own, without reading the file again.
  std::uint64_t local = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& entry = finished[static_cast<std::int32_t>(parts[i].number)];
    std::uint64_t part_crc = 0;
    if (entry.crc64) {
      part_crc = *entry.crc64;
    } else {
      // A checkpoint entry may carry no CRC-64. That part alone is then read again from disk,
      // which relies on the caller having checked that the file is the one the checkpoint
      // describes.
      auto crc = crc64_of_file_range(read, parts[i].offset, parts[i].length);
      if (!crc) return platform::Unexpected(crc.error());
      part_crc = *crc;
    }
    // The first part seeds the value and each later one is appended using its length. For parts A,
    // B and C this gives crc(A), then crc(AB) from crc(A), crc(B) and the length of B, then
    // crc(ABC) likewise, so the loop must follow file order.
    local = i == 0 ? part_crc : platform::crc64_combine(local, part_crc, parts[i].length);
  }
  auto checked = verify_remote_crc(completed->hash_crc64_ecma, local,
                                   "multipart complete CRC64 mismatch for '" + source.string() + "': ");
  if (!checked) return platform::Unexpected(checked.error());
  // The checkpoint goes only after the checksum has passed. If it cannot be removed the call
  // fails, although the file is already stored.
  if (auto removed = remove_checkpoint_file(checkpoint_path); !removed) return platform::Unexpected(removed.error());
  return UploadedFile{completed->size, completed->etag, completed->response.request_id, local, complete.parts.size()};
}

}  // namespace

HighLevelResult<UploadedFile> kelmor_multipart_upload(const domain::KelmorClient& client,
                                                      const std::filesystem::path& source,
                                                      const RemoteFileTarget& target, std::uint64_t size,
                                                      const UploadOptions& options) {
  // A path given while `checkpoint` is off is ignored, and the upload then leaves nothing to
  // resume from.
  const std::optional<std::filesystem::path> checkpoint_path =
      options.checkpoint ? options.checkpoint_path : std::nullopt;
  const std::filesystem::path read = read_path_of(source, options);
  // The canonical path, size and modification time tie a checkpoint to this file, so that parts of
  // an older content are not mixed with new ones.
  auto identity = handler_common::local_file_identity(read);
  if (!identity) return platform::Unexpected(identity.error());

  auto loaded = load_upload_checkpoint(checkpoint_path);
  if (!loaded) return platform::Unexpected(loaded.error());
  UploadCheckpoint checkpoint;
  if (*loaded) {
    checkpoint = std::move(**loaded);
    // A checkpoint for another target or a changed file ends the upload with an error; it is
    // neither overwritten nor deleted here.
    if (auto fits = verify_upload_checkpoint(checkpoint_view(checkpoint), target.instance, target.space, target.file_path, *identity);
        !fits) {
      return platform::Unexpected(fits.error());
    }
  } else {
    checkpoint = UploadCheckpoint{target.instance, target.space,  target.file_path,        identity->canonical_path,
                                  identity->size,  kDriveMultipartPartSize, std::nullopt, {}, identity->mtime_nanos};
  }
  // Both this blank copy and the recorded id below must be taken before the upload, which writes
  // its id and parts into `checkpoint`. Afterwards an id from an earlier run could not be told
  // from one opened just now.
  const UploadCheckpoint fresh{checkpoint.instance,  checkpoint.space,     checkpoint.file_path,
                               checkpoint.source_path, checkpoint.file_size, checkpoint.part_size,
                               std::nullopt,           {},                   checkpoint.source_mtime_nanos};
  const std::optional<std::string> recorded_upload = checkpoint.upload_id;

  auto uploaded = upload_unrecorded_parts(client, source, read, target, size, options, checkpoint_path, checkpoint);
  if (uploaded || !upload_is_gone(uploaded.error())) return uploaded;
  // The upload is gone: finished by a run that never heard so (or whose
  // completion was sent again after its answer was lost), or aborted.
  auto stored = stored_source(client, target, read, size);
  if (!stored) return platform::Unexpected(stored.error());
  const std::string gone_upload = checkpoint.upload_id.value_or("");
  // A destination that already holds the same content counts as success, even when this run sent
  // nothing, and the checkpoint is removed as after a normal completion.
  if (*stored) {
    if (auto removed = remove_checkpoint_file(checkpoint_path); !removed) return platform::Unexpected(removed.error());
    if (checkpoint_path) {
      handler_common::write_log_line(handler_common::gone_upload_note(
          handler_common::GoneUploadStep::AlreadyStored, gone_upload, *checkpoint_path, kelmor_target_uri(target)));
    }
    return **stored;
  }
  // Only an upload an earlier run recorded starts over, and only once.
  if (!checkpoint_path || !recorded_upload) return uploaded;
  handler_common::write_log_line(handler_common::gone_upload_note(handler_common::GoneUploadStep::StartAgain,
                                                                  gone_upload, *checkpoint_path,
                                                                  kelmor_target_uri(target)));
  // The recorded parts belong to the lost upload and cannot complete a new one, so they are
  // dropped with its id. Saving this before the second attempt keeps an interrupted run from
  // resuming the dead id.
  checkpoint = fresh;
  if (auto saved = save_upload_checkpoint(checkpoint_path, checkpoint); !saved) return platform::Unexpected(saved.error());
  // The second result is returned as it is, so another "not found" ends the call and cannot loop.
  return upload_unrecorded_parts(client, source, read, target, size, options, checkpoint_path, checkpoint);
}

HighLevelResult<UploadedFile> kelmor_upload_file_with_crc64(const domain::KelmorClient& client,
                                                            const std::filesystem::path& source,
                                                            const RemoteFileTarget& target,
                                                            const UploadOptions& options) {
  std::error_code ec;
  const std::filesystem::path read = read_path_of(source, options);
  // The size is measured once and used for both the choice of way and the transfer. The error code
  // overload reports a missing or unreadable file as a result instead of throwing.
  const auto size = std::filesystem::file_size(read, ec);
  if (ec) {
    return platform::Unexpected(
        agent::CliError::io(platform::IoError{platform::io_error_kind_from_errno(ec.value()),
                                              "metadata " + source.string() + ": " + ec.message()}));
  }
  // The multipart way gets `source` and works out the reading path again from the options. The
  // single request takes no progress handle, so a bar in the options is moved only by multipart
  // uploads.
  if (uses_multipart_upload(size, options)) return kelmor_multipart_upload(client, source, target, size, options);
  return single_upload_from(client, source, read, target, size, options.limiter);
}

}  // namespace zib::kelmor::handler
