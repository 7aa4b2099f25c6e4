#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

#include "handler_common/checkpoint_file.hpp"
#include "handler_common/task_hash.hpp"
#include "kelmor/src/domain/types/read_record.hpp"

namespace zib::kelmor::handler {
namespace {

// The bytes that end the fields of a batch key ("{operation}|{source}|
// {destination}#{version}"), so that the finished set shares the heads of
// each field from key to key.
constexpr std::string_view kBatchKeyFieldEnds = "|#";
// What ends the identity of a batch key and opens its source's version: an
// item sent again after its source changed keeps the key of what was sent
// last.
constexpr char kBatchKeyVersionMark = '#';

// The record in the checkpoint file at `path`, or the JSON error that names
// the file, says what is wrong with it and how to start over.
template <typename Record>
HighLevelResult<Record> read_checkpoint_record(const std::filesystem::path& path, std::string_view text) {
  auto record = domain::read_json_record<Record>(text);
  if (!record) {
    return platform::Unexpected(
        agent::CliError::json(platform::JsonError{handler_common::damaged_checkpoint_text(path, record.error())}));
  }
  return std::move(*record);
}

}  // namespace

UploadCheckpointView checkpoint_view(const UploadCheckpoint& checkpoint) {
  return UploadCheckpointView{checkpoint.instance,  checkpoint.space,     checkpoint.file_path,
                              checkpoint.source_path, checkpoint.file_size, checkpoint.source_mtime_nanos,
                              checkpoint.part_size, checkpoint.upload_id};
}

HighLevelResult<std::optional<UploadCheckpoint>> load_upload_checkpoint(
    const std::optional<std::filesystem::path>& path) {
  if (!path) return std::optional<UploadCheckpoint>();
  auto text = handler_common::read_checkpoint_file(*path);
  if (!text) return platform::Unexpected(text.error());
  if (!*text) return std::optional<UploadCheckpoint>();
  auto record = read_checkpoint_record<UploadCheckpoint>(*path, **text);
  if (!record) return platform::Unexpected(record.error());
  return std::optional<UploadCheckpoint>(std::move(*record));
}

HighLevelResult<void> save_upload_checkpoint(const std::optional<std::filesystem::path>& path,
                                             const UploadCheckpoint& checkpoint) {
  if (!path) return {};
  return handler_common::save_checkpoint_text(*path, domain::serialize_upload_checkpoint(checkpoint));
}

HighLevelResult<void> remove_checkpoint_file(const std::optional<std::filesystem::path>& path) {
  if (!path) return {};
  return handler_common::remove_checkpoint(*path);
}

std::filesystem::path legacy_batch_checkpoint_path(const std::filesystem::path& dir, std::string_view command_word,
                                                   std::string_view source, std::string_view destination,
                                                   const std::optional<std::string>& include,
                                                   const std::optional<std::string>& exclude) {
  handler_common::TaskHasher hasher;
  hasher.text(command_word).text(source).text(destination).optional_text(include).optional_text(exclude);
  return dir / (std::string(command_word) + "-batch-" + hasher.hex() + ".json");
}

HighLevelResult<void> adopt_legacy_batch_checkpoint(const std::filesystem::path& current,
                                                    const std::filesystem::path& legacy) {
  std::error_code ec;
  if (std::filesystem::symlink_status(current, ec).type() != std::filesystem::file_type::not_found) return {};
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(legacy, ec))) return {};
  std::filesystem::rename(legacy, current, ec);
  if (ec) {
    return platform::Unexpected(agent::CliError::io(platform::io_error_from_errno(
        ec.value(), "rename " + legacy.string() + " to " + current.string())));
  }
  return {};
}

std::string batch_item_key(std::string_view identity, std::string_view version) {
  return std::string(identity) + kBatchKeyVersionMark + std::string(version);
}

std::string local_source_version(std::uint64_t size, std::int64_t mtime_nanos) {
  return std::to_string(size) + ":" + std::to_string(mtime_nanos);
}

std::string remote_source_version(std::uint64_t size, std::string_view etag) {
  return std::to_string(size) + ":" + std::string(etag);
}

HighLevelResult<std::vector<std::string>> load_batch_checkpoint(const std::optional<std::filesystem::path>& path) {
  std::vector<std::string> completed;
  if (!path) return completed;
  auto text = handler_common::read_checkpoint_file(*path);
  if (!text) return platform::Unexpected(text.error());
  if (!*text) return completed;
  auto record = read_checkpoint_record<domain::BatchCheckpoint>(*path, **text);
  text->reset();
  if (!record) return platform::Unexpected(record.error());
  completed.reserve(record->completed.size());
  while (!record->completed.empty()) {
    completed.push_back(std::move(record->completed.extract(record->completed.begin()).value()));
  }
  return completed;
}

void write_batch_checkpoint_text(const handler_common::CompactKeySet& completed,
                                 const handler_common::CheckpointTextSink& sink) {
  // A key that is not UTF-8 is written with its stray bytes replaced, so it
  // never matches again and its item is simply transferred once more.
  domain::write_batch_checkpoint([&](const domain::CheckpointKeyVisitor& visit) { completed.for_each(visit); },
                                 sink);
}

HighLevelResult<void> save_batch_checkpoint(const std::filesystem::path& path, std::vector<std::string> completed) {
  const handler_common::CompactKeySet keys(std::move(completed), kBatchKeyFieldEnds);
  return handler_common::save_checkpoint_streamed(
      path, [&](const handler_common::CheckpointTextSink& sink) { write_batch_checkpoint_text(keys, sink); });
}

BatchRecorder::BatchRecorder(BatchReport& report, std::optional<std::filesystem::path> checkpoint,
                             std::vector<std::string> completed, std::chrono::milliseconds save_interval)
    : report_(report),
      checkpoint_(std::move(checkpoint)),
      completed_(std::move(completed), kBatchKeyFieldEnds, kBatchKeyVersionMark),
      save_interval_(save_interval) {
  if (checkpoint_) saver_ = std::thread([this] { save_loop(); });
}

BatchRecorder::~BatchRecorder() { stop_saving(); }

bool BatchRecorder::already_done(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return completed_.contains(key);
}

std::optional<agent::CliError> BatchRecorder::checkpoint_failure() const {
  std::lock_guard lock(mutex_);
  return checkpoint_error_;
}

void BatchRecorder::record(BatchItemOutcome outcome) {
  std::lock_guard lock(mutex_);
  if (!outcome.result) {
    record_batch_failure(report_, std::move(outcome.source), std::move(outcome.destination),
                         std::move(outcome.operation), outcome.result.error());
    return;
  }
  record_batch_success(report_, std::move(outcome.source), std::move(outcome.destination),
                       std::move(outcome.operation));
  if (outcome.key.empty() || !checkpoint_ || checkpoint_error_) return;
  completed_.add(std::move(outcome.key));
  ++recorded_;
  wake_.notify_one();
}

// Waits for a record, then for the rest of the interval since the last
// save (at least four times as long as that save took, so that saving a
// large set never takes most of the time), and saves everything recorded
// meanwhile; at the stop, whatever is left is saved at once.
void BatchRecorder::save_loop() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock lock(mutex_);
  Clock::time_point next_save = Clock::now();
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || recorded_ > saved_; });
    if (recorded_ == saved_) return;  // stopping with nothing left
    wake_.wait_until(lock, next_save, [&] { return stopping_; });
    completed_.merge_pending();
    const std::uint64_t covered = recorded_;
    lock.unlock();
    const Clock::time_point started = Clock::now();
    auto saved = handler_common::save_checkpoint_streamed(
        *checkpoint_, [&](const handler_common::CheckpointTextSink& sink) { write_batch_checkpoint_text(completed_, sink); });
    const Clock::time_point ended = Clock::now();
    lock.lock();
    if (!saved) {
      checkpoint_error_ = std::move(saved).error();
      return;
    }
    saved_ = covered;
    next_save = ended + std::max<Clock::duration>(save_interval_, 4 * (ended - started));
  }
}

void BatchRecorder::stop_saving() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (saver_.joinable()) saver_.join();
}

void BatchRecorder::skip(std::string source, std::optional<std::string> destination, std::string operation) {
  std::lock_guard lock(mutex_);
  record_batch_skip(report_, std::move(source), std::move(destination), std::move(operation));
}

HighLevelResult<void> BatchRecorder::finish() {
  stop_saving();
  std::lock_guard lock(mutex_);
  if (checkpoint_error_) return platform::Unexpected(*checkpoint_error_);
  return {};
}

}  // namespace zib::kelmor::handler
