#pragma once

// The records a resumable drive transfer keeps in its checkpoint files: the
// state of one multipart upload and the set of finished batch items.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "kelmor/src/domain/types/record_binding.hpp"

namespace zib::kelmor::domain {

struct UploadPartCheckpoint {
  std::int32_t part_number = 0;
  std::string etag;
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

}  // namespace zib::kelmor::domain
