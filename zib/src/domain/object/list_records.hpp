#pragma once

// One page of an object listing (ListObjectsV2) and its objects, read from
// the service's XML or JSON answer and written as snake_case JSON values.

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

struct ObjectInfo {
  std::string key;            // "Key", required
  std::string last_modified;  // as the service wrote it
  std::string etag;           // quotes kept
  std::uint64_t size = 0;
  std::string storage_class;
  std::optional<std::string> hash_crc64ecma;  // as the service wrote it
  std::optional<std::string> object_type;
  std::optional<ObjectOwner> owner;

  bool operator==(const ObjectInfo&) const = default;
};

struct ListObjectsResponse {
  std::string name;  // "Name", required
  std::string prefix;
  std::string delimiter;
  std::uint32_t max_keys = 0;
  std::uint32_t key_count = 0;
  bool is_truncated = false;
  std::optional<std::string> continuation_token;
  std::optional<std::string> next_continuation_token;
  std::optional<std::string> encoding_type;
  std::vector<ObjectInfo> contents;
  std::vector<CommonPrefix> common_prefixes;

  bool operator==(const ListObjectsResponse&) const = default;
};

const RecordLayout& record_layout(std::type_identity<ObjectInfo>);
const RecordLayout& record_layout(std::type_identity<ListObjectsResponse>);

// Reads a listing answer; `operation` names it in the failure message
// ("ListObjectsV2"). Failures are `unknown` CliErrors.
platform::Expected<ListObjectsResponse, agent::CliError> deserialize_list_objects_response(
    std::string_view body, std::string_view operation);

nlohmann::json to_json(const ObjectInfo& object);
nlohmann::json to_json(const ListObjectsResponse& page);

}  // namespace zib::jovzib::domain
