#pragma once

// The record that lets an interrupted multipart upload or remote copy resume:
// destination, source, the sizes it was planned with, the upload id and the
// parts the service has accepted. Stored as one pretty JSON file per
// transfer; the file's place and locking belong to the checkpoint-file
// helpers of the handler layer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/json/json_error.hpp"
#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

struct CompletedPart {
  std::uint32_t part_number = 0;
  std::string etag;                    // as the service returned it
  std::optional<std::uint64_t> crc64;  // when the service returned one

  bool operator==(const CompletedPart&) const = default;
};

struct Checkpoint {
  std::string bucket;
  std::string key;
  std::optional<std::string> source_path;
  std::uint64_t file_size = 0;
  std::uint64_t part_size = 0;
  std::optional<std::string> upload_id;
  std::vector<CompletedPart> completed_parts;

  bool operator==(const Checkpoint&) const = default;
};

const RecordLayout& record_layout(std::type_identity<CompletedPart>);
const RecordLayout& record_layout(std::type_identity<Checkpoint>);

// The file's text: pretty JSON, two spaces per level, every key in field
// order, absent values as null, no line feed at the end. Fails only for text
// that is not UTF-8.
platform::Expected<std::string, platform::JsonError> write_checkpoint(const Checkpoint& checkpoint);

// Reads the file's text strictly: one JSON object (or array of all seven
// values) and nothing after it but white space.
platform::Expected<Checkpoint, platform::JsonError> read_checkpoint(std::string_view text);

}  // namespace zib::jovzib::domain
