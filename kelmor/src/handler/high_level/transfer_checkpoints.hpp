#pragma once
// The resume state of drive transfers. An upload checkpoint records one
// multipart upload (its upload id and the finished parts); a batch
// checkpoint records which items of a folder transfer already succeeded,
// each with the version of its source (size and modification time, or
// entity tag), so a later run skips only files that did not change. Files
// are replaced atomically.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "kelmor/src/handler/common/batch_report.hpp"
#include "kelmor/src/handler/common/checkpoint_paths.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

template <typename T>
using HighLevelResult = platform::Expected<T, agent::CliError>;

struct UploadPartCheckpoint {
  std::int32_t part_number = 0;
  std::string etag;
  std::optional<std::uint64_t> crc64;  // the part's CRC-64, when known
  bool operator==(const UploadPartCheckpoint&) const = default;
};

// What the upload names (the fields the common checkpoint rules read) and
// the parts already sent.
struct UploadCheckpoint : UploadCheckpointView {
  std::vector<UploadPartCheckpoint> completed_parts;
};

// The fields that the common checkpoint rules read.
UploadCheckpointView checkpoint_view(const UploadCheckpoint& checkpoint);

std::string encode_upload_checkpoint(const UploadCheckpoint& checkpoint);
HighLevelResult<UploadCheckpoint> decode_upload_checkpoint(std::string_view text);

// None without a path or when the file does not exist.
HighLevelResult<std::optional<UploadCheckpoint>> load_upload_checkpoint(
    const std::optional<std::filesystem::path>& path);
HighLevelResult<void> save_upload_checkpoint(const std::optional<std::filesystem::path>& path,
                                             const UploadCheckpoint& checkpoint);
// A missing file is fine.
HighLevelResult<void> remove_checkpoint_file(const std::optional<std::filesystem::path>& path);

// "{command word}-batch-{16 hex}.json" in `dir`, named after the command,
// its source, destination and filters.
std::filesystem::path batch_checkpoint_path(const std::filesystem::path& dir, std::string_view command_word,
                                            std::string_view source, std::string_view destination,
                                            const std::optional<std::string>& include,
                                            const std::optional<std::string>& exclude);

// The key of one item: "{identity}#{version}".
std::string batch_item_key(std::string_view identity, std::string_view version);
// The version of a local source: "{size}:{mtime nanos}"; of a drive
// source: "{size}:{etag}".
std::string local_source_version(std::uint64_t size, std::int64_t mtime_nanos);
std::string remote_source_version(std::uint64_t size, std::string_view etag);

HighLevelResult<std::set<std::string>> load_batch_checkpoint(const std::optional<std::filesystem::path>& path);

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
// under one lock, and the checkpoint is rewritten after every success.
class BatchRecorder {
 public:
  BatchRecorder(BatchReport& report, std::optional<std::filesystem::path> checkpoint,
                std::set<std::string> completed);
  bool already_done(const std::string& key) const;
  // The first checkpoint write failure is kept and returned by finish().
  void record(BatchItemOutcome outcome);
  void skip(std::string source, std::optional<std::string> destination, std::string operation);
  bool any_failed() const;
  // Removes the checkpoint after a run without failures; returns the first
  // checkpoint error.
  HighLevelResult<void> finish();

 private:
  mutable std::mutex mutex_;
  BatchReport& report_;
  std::optional<std::filesystem::path> checkpoint_;
  std::set<std::string> completed_;
  std::optional<agent::CliError> checkpoint_error_;
};

}  // namespace zib::kelmor::handler
