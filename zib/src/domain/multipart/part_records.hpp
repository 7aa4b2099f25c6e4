#pragma once

// One page of the parts of an unfinished multipart upload (ListParts), read
// from the service's XML or JSON answer and written as snake_case JSON values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/domain/core/record_layout.hpp"
#include "zib/src/domain/object/listing_entries.hpp"

namespace zib::jovzib::domain {

struct PartInfo {
  std::uint32_t part_number = 0;  // "PartNumber", required
  std::string last_modified;      // as the service wrote it
  std::string etag;               // quotes kept
  std::uint64_t size = 0;

  bool operator==(const PartInfo&) const = default;
};

struct ListPartsResponse {
  std::string bucket;     // "Bucket", required
  std::string key;        // "Key", required
  std::string upload_id;  // "UploadId", required
  std::string storage_class;
  std::uint32_t max_parts = 0;
  bool is_truncated = false;
  std::optional<std::uint32_t> part_number_marker;
  std::optional<std::uint32_t> next_part_number_marker;
  std::vector<PartInfo> parts;  // "Part" elements
  std::optional<ObjectOwner> owner;

  bool operator==(const ListPartsResponse&) const = default;
};

const RecordLayout& record_layout(std::type_identity<PartInfo>);
const RecordLayout& record_layout(std::type_identity<ListPartsResponse>);

// Reads the answer; `operation` names it in the failure message
// ("ListParts"). Failures are `unknown` CliErrors.
platform::Expected<ListPartsResponse, agent::CliError> deserialize_list_parts_response(
    std::string_view body, std::string_view operation);

nlohmann::json to_json(const PartInfo& part);
nlohmann::json to_json(const ListPartsResponse& page);

}  // namespace zib::jovzib::domain
