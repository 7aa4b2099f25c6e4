#include "zib/src/handler/transfer/resumable_multipart.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <system_error>
#include <vector>

#include "handler_common/checkpoint_file.hpp"
#include "handler_common/progress.hpp"
#include "platform/concurrency/bounded_task_group.hpp"
#include "platform/io/io_error.hpp"
#include "zib/src/domain/core/headers_json.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/multipart/part_pager.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/transfer/object_head.hpp"
#include "handler_common/warning_text.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

// "zib://{bucket}/{key}#{number}": one part of the job's destination.
std::string part_target(const MultipartJob& job, std::uint32_t number) {
  return "zib://" + job.identity.bucket + "/" + job.identity.key + "#" + std::to_string(number);
}

bool recorded(const domain::Checkpoint& checkpoint, std::uint32_t number) {
  return std::any_of(checkpoint.completed_parts.begin(), checkpoint.completed_parts.end(),
                     [&](const domain::CompletedPart& part) { return part.part_number == number; });
}

// Records finished parts in the checkpoint and saves it off the parts'
// path: a part records itself and moves on, while one saver thread writes
// the latest record whenever it is behind, so a slow disk never holds a
// part's slot and parts finishing during a save share the next one.
class PartRecorder {
 public:
  // The checkpoint is saved as it stands when the recorder starts.
  PartRecorder(fs::path path, domain::Checkpoint& checkpoint)
      : path_(std::move(path)), checkpoint_(checkpoint), saver_([this] { save_loop(); }) {}
  ~PartRecorder() { (void)finish(); }
  PartRecorder(const PartRecorder&) = delete;
  PartRecorder& operator=(const PartRecorder&) = delete;

  // Records one finished part for the next save; a failed save so far.
  std::optional<CliError> record(domain::CompletedPart part) {
    const std::lock_guard lock(mutex_);
    if (failure_) return failure_;
    auto& parts = checkpoint_.completed_parts;
    const auto at = std::upper_bound(parts.begin(), parts.end(), part.part_number,
                                     [](std::uint32_t number, const auto& held) { return number < held.part_number; });
    parts.insert(at, std::move(part));
    ++recorded_;
    wake_.notify_one();
    return std::nullopt;
  }

  // Saves whatever is not saved yet and stops the saver; the first failure.
  HandlerResult<void> finish() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      wake_.notify_one();
    }
    if (saver_.joinable()) saver_.join();
    if (failure_) return Unexpected(*failure_);
    return {};
  }

 private:
  void save_loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stopping_ || recorded_ > saved_; });
      if (recorded_ == saved_) return;  // stopping with nothing left
      const domain::Checkpoint snapshot = checkpoint_;
      const std::uint64_t covered = recorded_;
      lock.unlock();
      auto saved = save_checkpoint_atomic(path_, snapshot);
      lock.lock();
      if (!saved) {
        failure_ = std::move(saved).error();
        return;
      }
      saved_ = covered;
    }
  }

  fs::path path_;
  domain::Checkpoint& checkpoint_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t recorded_ = 0;
  std::uint64_t saved_ = 0;
  bool stopping_ = false;
  std::optional<CliError> failure_;
  std::thread saver_;  // last: starts once the state above is ready
};

// Sends the parts not yet recorded, at most `concurrency` at a time; every
// finished part is recorded and saved soon after, and all of them before
// this returns, so an interruption loses only parts in flight or just done.
HandlerResult<std::uint32_t> send_missing_parts(const MultipartJob& job, const PartSender& send_part,
                                                const fs::path& path, domain::Checkpoint& checkpoint) {
  std::vector<handler_common::RangePart> missing;
  for (const auto& range : handler_common::plan_range_parts(checkpoint.file_size, checkpoint.part_size)) {
    if (!recorded(checkpoint, range.number)) missing.push_back(range);
  }
  const std::string upload_id = *checkpoint.upload_id;
  std::mutex mutex;  // the counters below
  std::optional<CliError> first_failure;
  std::uint32_t sent = 0;
  PartRecorder recorder(path, checkpoint);
  {
    platform::BoundedTaskGroup<void> group(job.concurrency);
    for (const auto& range : missing) {
      group.spawn([&, range](const platform::CancellationToken& token) {
        if (token.is_cancelled()) return;
        auto part = send_part(upload_id, range);
        std::optional<CliError> failure;
        if (!part) {
          failure = std::move(part).error();
        } else {
          failure = recorder.record(std::move(*part));
        }
        const std::lock_guard lock(mutex);
        if (failure) {
          if (!first_failure) first_failure = std::move(*failure);
          token.cancel();
          return;
        }
        ++sent;
        verbose_log(job.part_lines, job.part_operation, part_target(job, range.number));
      });
    }
    group.wait_all();
  }
  auto saved = recorder.finish();
  if (first_failure) return Unexpected(std::move(*first_failure));
  if (!saved) return Unexpected(std::move(saved).error());
  return sent;
}

HandlerResult<std::string> create_upload(const infra::ZibClient& client, const MultipartJob& job) {
  return create_multipart_upload(client, job.create_label, job.identity.bucket, job.identity.key, job.create_headers);
}

HandlerResult<domain::Checkpoint> start_or_resume(const MultipartJob& job, const fs::path& path) {
  auto loaded = load_checkpoint(path);
  if (!loaded) return Unexpected(std::move(loaded).error());
  const auto& id = job.identity;
  if (!*loaded) return domain::Checkpoint{id.bucket, id.key, id.source, id.source_size, id.part_size, std::nullopt, {}};
  domain::Checkpoint checkpoint = std::move(**loaded);
  if (checkpoint.bucket != id.bucket || checkpoint.key != id.key || checkpoint.file_size != id.source_size ||
      checkpoint.part_size != id.part_size) {
    return Unexpected(CliError::validation(job.mismatch_message));
  }
  return checkpoint;
}


// Creates the upload when the checkpoint names none, then keeps only the
// recorded parts the service still holds, also right after a fresh create:
// the listing is where an upload id the service does not know shows before
// any part is sent.
HandlerResult<void> open_and_reconcile(const infra::ZibClient& client, const MultipartJob& job, const fs::path& path,
                                       domain::Checkpoint& checkpoint) {
  if (!checkpoint.upload_id) {
    auto upload_id = create_upload(client, job);
    if (!upload_id) return Unexpected(std::move(upload_id).error());
    checkpoint.upload_id = *upload_id;
    // Recorded before anything else can fail, so a rerun finds the upload.
    if (auto saved = save_checkpoint_atomic(path, checkpoint); !saved) return Unexpected(std::move(saved).error());
  }
  auto held = domain::list_all_parts(client, job.identity.bucket, job.identity.key, *checkpoint.upload_id,
                                     job.command_set == agent::CommandSetKind::Compatibility);
  if (!held) return Unexpected(std::move(held).error());
  std::erase_if(checkpoint.completed_parts,
                [&](const domain::CompletedPart& part) { return !held->contains(part.part_number); });
  return save_checkpoint_atomic(path, checkpoint);
}

// A request naming the upload was answered "not found": with the bucket
// there, what is missing is the upload.
bool upload_is_gone(const CliError& error) {
  return error.variant() == agent::CliErrorVariant::NotFound && error.remedy() != agent::Remedy::CreateBucket;
}

std::string destination_uri(const MultipartJob& job) {
  return "zib://" + job.identity.bucket + "/" + job.identity.key;
}

// The destination's HEAD when the destination holds the job's source;
// none when it is absent or holds something else.
HandlerResult<std::optional<agent::Envelope>> stored_source(const infra::ZibClient& client, const MultipartJob& job) {
  if (!job.source_crc64) return std::optional<agent::Envelope>();
  auto head = domain::execute_object_request(client, job.complete_label, "HEAD", job.identity.bucket,
                                             job.identity.key, {}, {}, std::nullopt);
  std::optional<handler_common::StoredObjectFacts> facts;
  if (!head && head.error().variant() != agent::CliErrorVariant::NotFound) return Unexpected(std::move(head).error());
  if (head) {
    const nlohmann::json* data = head->data();
    if (data != nullptr && data->contains("headers")) {
      const auto headers = domain::headers_of_json((*data)["headers"]);
      const auto size = head_content_length(headers);
      if (size) facts = handler_common::StoredObjectFacts{*size, response_crc64(headers).value_or(0)};
    }
  }
  auto holds = handler_common::destination_holds_source(facts, job.identity.source_size, job.source_crc64);
  if (!holds) return Unexpected(std::move(holds).error());
  if (!*holds) return std::optional<agent::Envelope>();
  return std::optional<agent::Envelope>(std::move(*head));
}

// The upload the checkpoint names is gone. When the destination holds the
// source, an earlier run finished it: the checkpoint goes and the
// destination's HEAD is the result. Otherwise the checkpoint starts over,
// to record a new upload.
HandlerResult<std::optional<agent::Envelope>> settle_gone_upload(const infra::ZibClient& client,
                                                                 const MultipartJob& job, const fs::path& path,
                                                                 domain::Checkpoint& checkpoint) {
  auto stored = stored_source(client, job);
  if (!stored) return Unexpected(std::move(stored).error());
  const std::string upload_id = checkpoint.upload_id.value_or("");
  if (*stored) {
    if (auto removed = handler_common::remove_checkpoint(path); !removed) return Unexpected(std::move(removed).error());
    handler_common::write_log_line(handler_common::gone_upload_note(handler_common::GoneUploadStep::AlreadyStored,
                                                                    upload_id, path, destination_uri(job)));
    return stored;
  }
  handler_common::write_log_line(handler_common::gone_upload_note(handler_common::GoneUploadStep::StartAgain,
                                                                  upload_id, path, destination_uri(job)));
  checkpoint.upload_id.reset();
  checkpoint.completed_parts.clear();
  if (auto saved = save_checkpoint_atomic(path, checkpoint); !saved) return Unexpected(std::move(saved).error());
  return std::optional<agent::Envelope>();
}

}  // namespace

std::optional<LeftUpload> left_multipart_upload(const MultipartJob& job) {
  const fs::path path = checkpoint_file_path(job.checkpoint_dir, job.command_set, job.identity);
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  // A run that holds the checkpoint is still using it.
  auto lock = acquire_checkpoint_lock(path);
  if (!lock) return std::nullopt;
  auto loaded = load_checkpoint(path);
  if (!loaded || !*loaded || !(*loaded)->upload_id || (*loaded)->upload_id->empty()) return std::nullopt;
  return LeftUpload{path, *(*loaded)->upload_id};
}

void warn_left_multipart_upload(const MultipartJob& job, const LeftUpload& left) {
  using handler_common::warning_text;
  const auto& id = job.identity;
  const std::string bucket = warning_text(id.bucket);
  const std::string key = warning_text(id.key);
  const std::string upload_id = warning_text(left.upload_id);
  const std::string checkpoint = warning_text(left.checkpoint.string());
  std::string line = "warn: an interrupted resumable upload to zib://" + bucket + "/" + key +
                     " was left by an earlier run and is not used without --checkpoint: its multipart upload " +
                     upload_id + " stays on the service and its checkpoint " + checkpoint +
                     " on disk; remove them with: " + registry_command("multipart abort") + " --bucket " + bucket + " --key " + key +
                     " --upload-id " + upload_id + " --force, then delete " + checkpoint + "\n";
  handler_common::write_log_line(line);
}

HandlerResult<std::string> create_multipart_upload(const infra::ZibClient& client, std::string_view label,
                                                   std::string_view bucket, std::string_view key,
                                                   const platform::HttpHeaders& headers) {
  auto created =
      domain::execute_object_request(client, label, "POST", bucket, key, {{"uploads", ""}}, headers, std::nullopt);
  if (!created) return Unexpected(std::move(created).error());
  const nlohmann::json* data = created->data();
  std::optional<std::string> upload_id;
  if (data != nullptr && data->contains("body")) upload_id = extract_upload_id((*data)["body"]);
  if (!upload_id) return Unexpected(CliError::validation("CreateMultipartUpload response did not include UploadId"));
  return *upload_id;
}

std::uint64_t transfer_part_size(std::uint64_t size) {
  if (size <= 5 * kGiB) return 20 * kMiB;
  if (size < 10 * kGiB) return 50 * kMiB;
  return 100 * kMiB;
}

MultipartJob multipart_job(const infra::ZibClient& client, const TransferItemSettings& settings,
                           std::string source_identity, SourceVersion version, std::string bucket, std::string key,
                           std::uint64_t size, platform::HttpHeaders create_headers) {
  MultipartJob job;
  job.identity = CheckpointTask{std::move(source_identity),
                                std::move(bucket),
                                std::move(key),
                                size,
                                version,
                                settings.part_size.value_or(transfer_part_size(size)),
                                upload_options_fingerprint(settings.options),
                                settings.profile,
                                client.service_endpoint()};
  job.command_set = settings.command_set;
  job.checkpoint_dir = settings.checkpoint_dir;
  job.create_headers = std::move(create_headers);
  job.concurrency = settings.multipart_concurrency;
  job.part_lines = settings.progress_lines;
  return job;
}

HandlerResult<MultipartResult> run_resumable_multipart(const infra::ZibClient& client, const MultipartJob& job,
                                                       const PartSender& send_part) {
  auto path = upload_checkpoint_path(job.checkpoint_dir, job.command_set, job.identity);
  if (!path) return Unexpected(std::move(path).error());
  auto lock = acquire_checkpoint_lock(*path);
  if (!lock) return Unexpected(std::move(lock).error());
  auto checkpoint = start_or_resume(job, *path);
  if (!checkpoint) return Unexpected(std::move(checkpoint).error());
  auto opened = open_and_reconcile(client, job, *path, *checkpoint);
  if (!opened) {
    if (!upload_is_gone(opened.error())) return Unexpected(std::move(opened).error());
    auto settled = settle_gone_upload(client, job, *path, *checkpoint);
    if (!settled) return Unexpected(std::move(settled).error());
    if (*settled) return MultipartResult{0, std::move(**settled)};
    // A new upload, once: when that one is gone at once too, it fails.
    opened = open_and_reconcile(client, job, *path, *checkpoint);
    if (!opened) return Unexpected(std::move(opened).error());
  }

  auto sent = send_missing_parts(job, send_part, *path, *checkpoint);
  if (!sent) return Unexpected(std::move(sent).error());

  auto complete = build_complete_multipart_request(*checkpoint->upload_id, checkpoint->completed_parts,
                                                   job.command_set);
  if (!complete) return Unexpected(std::move(complete).error());
  auto completed = domain::execute_object_request(client, job.complete_label, "POST", job.identity.bucket,
                                                  job.identity.key, complete->query, complete->headers,
                                                  complete->body);
  if (!completed) {
    // A completion sent again after its answer was lost finds the upload
    // already finished.
    if (!upload_is_gone(completed.error())) return Unexpected(std::move(completed).error());
    auto stored = stored_source(client, job);
    if (!stored) return Unexpected(std::move(stored).error());
    if (!*stored) return Unexpected(std::move(completed).error());
    if (auto removed = handler_common::remove_checkpoint(*path); !removed) return Unexpected(std::move(removed).error());
    return MultipartResult{*sent, std::move(**stored)};
  }
  if (auto removed = handler_common::remove_checkpoint(*path); !removed) return Unexpected(std::move(removed).error());
  return MultipartResult{*sent, std::move(*completed)};
}

}  // namespace zib::jovzib::handler::transfer
