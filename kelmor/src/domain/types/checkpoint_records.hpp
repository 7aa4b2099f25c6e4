#pragma once

// The records a resumable drive transfer keeps in its checkpoint files: the
// state of one multipart upload and the set of finished batch items, with
// their one reader (bind_record) and one writer each.
//
// Besides the keys every checkpoint carries, an upload checkpoint may hold
// two members that this client adds and reads only from the object form,
// written after the other keys and left out when unknown: the source's
// modification time, so that a changed file of the same size is not
// resumed, and each part's CRC-64, so that the whole file's checksum is
// known without reading it again. A file without them is read all the same.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kelmor/src/domain/types/record_binding.hpp"

namespace zib::kelmor::domain {

struct UploadPartCheckpoint {
  std::int32_t part_number = 0;
  std::string etag;
  std::optional<std::uint64_t> crc64;  // key "crc64": the part's CRC-64, when known
  bool operator==(const UploadPartCheckpoint&) const = default;
};

struct UploadCheckpoint {
  std::string instance;
  std::string space;
  std::string file_path;
  std::string source_path;
  std::uint64_t file_size = 0;
  std::uint64_t part_size = 0;
  std::optional<std::string> upload_id;
  std::vector<UploadPartCheckpoint> completed_parts;
  // key "source_mtime_nanos": the source's modification time, when known
  std::optional<std::int64_t> source_mtime_nanos;
  bool operator==(const UploadCheckpoint&) const = default;
};

struct BatchCheckpoint {
  std::unordered_set<std::string> completed;
  bool operator==(const BatchCheckpoint&) const = default;
};

BindStatus bind_record(const JsonNode& node, UploadPartCheckpoint& out);
BindStatus bind_record(const JsonNode& node, UploadCheckpoint& out);
BindStatus bind_record(const JsonNode& node, BatchCheckpoint& out);

// The file text: JSON indented by two spaces per level, every key written
// (upload_id as null when absent), no newline after the closing brace.
std::string serialize_upload_checkpoint(const UploadCheckpoint& checkpoint);

// The text of a batch checkpoint, handed to `sink` piece by piece, so that
// a large set is never held twice: `each_key` calls its visitor once for
// every completed key, in the order they are to be written.
using CheckpointTextSink = std::function<void(std::string_view)>;
using CheckpointKeyVisitor = std::function<void(std::string_view)>;
void write_batch_checkpoint(const std::function<void(const CheckpointKeyVisitor&)>& each_key,
                            const CheckpointTextSink& sink);

}  // namespace zib::kelmor::domain
