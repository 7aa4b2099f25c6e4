#pragma once

// One page of a version listing (ListObjectVersions): object versions, delete
// markers and common prefixes, read from the service's XML or JSON answer and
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

struct ObjectVersion {
  std::string key;  // "Key", required
  std::string version_id;
  bool is_latest = false;
  std::string last_modified;  // as the service wrote it
  std::string etag;           // quotes kept
  std::uint64_t size = 0;
  std::string storage_class;
  std::optional<std::string> hash_crc64ecma;

  bool operator==(const ObjectVersion&) const = default;
};

struct DeleteMarker {
  std::string key;  // "Key", required
  std::string version_id;
  bool is_latest = false;
  std::string last_modified;

  bool operator==(const DeleteMarker&) const = default;
};

struct ListVersionsResponse {
  std::string name;  // "Name", required
  std::string prefix;
  std::string delimiter;
  std::uint32_t max_keys = 0;
  bool is_truncated = false;
  std::optional<std::string> key_marker;
  std::optional<std::string> version_id_marker;
  std::optional<std::string> next_key_marker;
  std::optional<std::string> next_version_id_marker;
  std::optional<std::string> encoding_type;
  std::vector<ObjectVersion> versions;        // "Version" elements (also "Versions")
  std::vector<DeleteMarker> delete_markers;   // "DeleteMarker" elements (also "DeleteMarkers")
  std::vector<CommonPrefix> common_prefixes;

  bool operator==(const ListVersionsResponse&) const = default;
};

const RecordLayout& record_layout(std::type_identity<ObjectVersion>);
const RecordLayout& record_layout(std::type_identity<DeleteMarker>);
const RecordLayout& record_layout(std::type_identity<ListVersionsResponse>);

// Reads a version listing answer; `operation` names it in the failure
// message ("ListObjectVersions"). Failures are `unknown` CliErrors.
platform::Expected<ListVersionsResponse, agent::CliError> deserialize_list_versions_response(
    std::string_view body, std::string_view operation);

nlohmann::json to_json(const ObjectVersion& version);
nlohmann::json to_json(const DeleteMarker& marker);
nlohmann::json to_json(const ListVersionsResponse& page);

}  // namespace zib::jovzib::domain
