#pragma once

// One page of a listing of unfinished multipart uploads
// (ListMultipartUploads), read from the service's XML or JSON answer and
// written as snake_case JSON values.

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

struct MultipartUploadInfo {
  std::string key;        // "Key", required
  std::string upload_id;  // "UploadId", required
  std::string initiated;  // as the service wrote it
  std::string storage_class;
  std::optional<ObjectOwner> owner;
  std::optional<ObjectOwner> initiator;

  bool operator==(const MultipartUploadInfo&) const = default;
};

struct ListMultipartUploadsResponse {
  std::string bucket;  // "Bucket", required
  std::string prefix;
  std::string delimiter;
  std::uint32_t max_uploads = 0;
  bool is_truncated = false;
  std::optional<std::string> key_marker;
  std::optional<std::string> upload_id_marker;
  std::optional<std::string> next_key_marker;
  std::optional<std::string> next_upload_id_marker;
  std::optional<std::string> encoding_type;
  std::vector<MultipartUploadInfo> uploads;  // "Upload" elements
  std::vector<CommonPrefix> common_prefixes;

  bool operator==(const ListMultipartUploadsResponse&) const = default;
};

const RecordLayout& record_layout(std::type_identity<MultipartUploadInfo>);
const RecordLayout& record_layout(std::type_identity<ListMultipartUploadsResponse>);

// Reads the answer; `operation` names it in the failure message
// ("ListMultipartUploads"). Failures are `unknown` CliErrors.
platform::Expected<ListMultipartUploadsResponse, agent::CliError>
deserialize_list_multipart_uploads_response(std::string_view body, std::string_view operation);

nlohmann::json to_json(const MultipartUploadInfo& upload);
nlohmann::json to_json(const ListMultipartUploadsResponse& page);

}  // namespace zib::jovzib::domain
