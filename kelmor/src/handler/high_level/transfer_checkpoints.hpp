#pragma once
// The resume state of drive transfers. An upload checkpoint records one
// multipart upload (its upload id and the finished parts); a batch
// checkpoint records which items of a folder transfer already succeeded,
// each with the version of its source (size and modification time, or
// entity tag), so a later run skips only files that did not change. Files
// are replaced atomically.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "handler_common/checkpoint_file.hpp"
#include "handler_common/compact_key_set.hpp"
#include "kelmor/src/domain/types/checkpoint_records.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/batch/checkpoint_paths.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

template <typename T>
using HighLevelResult = platform::Expected<T, agent::CliError>;

// The records of the files, read and written only through their own reader
// and writer.
using UploadPartCheckpoint = domain::UploadPartCheckpoint;
using UploadCheckpoint = domain::UploadCheckpoint;

// The fields that the common checkpoint rules read.
UploadCheckpointView checkpoint_view(const UploadCheckpoint& checkpoint);

// None without a path or when the file does not exist; a file that is no
// such record is a JSON error naming the file.
HighLevelResult<std::optional<UploadCheckpoint>> load_upload_checkpoint(
    const std::optional<std::filesystem::path>& path);
HighLevelResult<void> save_upload_checkpoint(const std::optional<std::filesystem::path>& path,
                                             const UploadCheckpoint& checkpoint);
// A missing file is fine.
HighLevelResult<void> remove_checkpoint_file(const std::optional<std::filesystem::path>& path);

// The name that earlier versions gave the batch checkpoint of a folder
// transfer: "{command word}-batch-{16 hex}.json" in `dir`, named after the
// command word, both endpoints and the filters.
std::filesystem::path legacy_batch_checkpoint_path(const std::filesystem::path& dir, std::string_view command_word,
                                                   std::string_view source, std::string_view destination,
                                                   const std::optional<std::string>& include,
                                                   const std::optional<std::string>& exclude);

// Moves a batch checkpoint left under its legacy name to its current name,
// when only the legacy one exists, so an interrupted run of an earlier
// version is resumed and not started over.
HighLevelResult<void> adopt_legacy_batch_checkpoint(const std::filesystem::path& current,
                                                    const std::filesystem::path& legacy);

// The key of one item: "{identity}#{version}".
std::string batch_item_key(std::string_view identity, std::string_view version);
// The version of a local source: "{size}:{mtime nanos}"; of a drive
// source: "{size}:{etag}".
std::string local_source_version(std::uint64_t size, std::int64_t mtime_nanos);
std::string remote_source_version(std::uint64_t size, std::string_view etag);

// The completed keys of a batch checkpoint, each once; none without a
// path or when the file does not exist; a file that is no such record is a
// JSON error naming the file.
HighLevelResult<std::vector<std::string>> load_batch_checkpoint(const std::optional<std::filesystem::path>& path);

// The text of a batch checkpoint, written piece by piece: {"completed":
// [keys in byte order]}.
void write_batch_checkpoint_text(const handler_common::CompactKeySet& completed,
                                 const handler_common::CheckpointTextSink& sink);
// Replaces the batch checkpoint at `path` with these completed keys.
HighLevelResult<void> save_batch_checkpoint(const std::filesystem::path& path, std::vector<std::string> completed);

// What one finished item of a batch reports.
struct BatchItemOutcome {
  std::string source;
  std::optional<std::string> destination;
  std::string operation;
  std::string key;  // empty: not checkpointed
  HighLevelResult<void> result = {};
};

// The report, the completed set and the batch checkpoint of one folder
// transfer. Items record from their worker threads; each record is whole
// under one lock. The checkpoint is saved by a thread of its own at most
// about once a second (less often when a save takes long), so a large tree
// costs one rewrite per moment instead of one per file; what was recorded
// since the last save is saved when the recorder finishes or goes, however
// the batch ends. A crash thus loses at most the last moment's records,
// whose items a resumed run transfers again. An item sent again because its
// source changed replaces the key of its earlier version, so the file keeps
// one key per item however often the command runs.
class BatchRecorder {
 public:
  BatchRecorder(BatchReport& report, std::optional<std::filesystem::path> checkpoint,
                std::vector<std::string> completed,
                std::chrono::milliseconds save_interval = std::chrono::seconds(1));
  ~BatchRecorder();
  BatchRecorder(const BatchRecorder&) = delete;
  BatchRecorder& operator=(const BatchRecorder&) = delete;

  bool already_done(const std::string& key) const;
  // The first checkpoint write failure is kept and returned by finish().
  void record(BatchItemOutcome outcome);
  // That failure once a save met it: the batch starts no item after it.
  std::optional<agent::CliError> checkpoint_failure() const;
  void skip(std::string source, std::optional<std::string> destination, std::string operation);
  // Saves what is not saved yet and returns the first checkpoint error. The
  // checkpoint stays, also after a run without failures: a later run of the
  // same command skips every item it lists whose source did not change.
  HighLevelResult<void> finish();

 private:
  void save_loop();
  void stop_saving();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  BatchReport& report_;
  std::optional<std::filesystem::path> checkpoint_;
  handler_common::CompactKeySet completed_;
  std::optional<agent::CliError> checkpoint_error_;
  const std::chrono::milliseconds save_interval_;
  std::uint64_t recorded_ = 0;  // keys added
  std::uint64_t saved_ = 0;     // of them, in the file
  bool stopping_ = false;
  std::thread saver_;  // last: starts once the state above is ready
};

}  // namespace zib::kelmor::handler
