#pragma once

// Reading listing answers whatever their shape (XML, JSON, JSON wrapped in
// envelope objects, or a body held in a string) as one snake_case JSON
// value, and picking listed objects out of it by alias lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/domain/core/listing_values.hpp"
#include "zib/src/domain/core/xml_json.hpp"

namespace zib::jovzib::handler {

using Keys = std::vector<std::string_view>;

// The alias lists of the listings.
namespace listing_keys {
inline const Keys kObjects{"contents", "Contents", "objects"};
inline const Keys kCommonPrefixes{"common_prefixes", "CommonPrefixes", "commonPrefixes",
                                  "common_prefix", "commonPrefix"};
inline const Keys kObjectsContinuation{"next_continuation_token", "NextContinuationToken",
                                       "next_marker", "NextMarker"};
inline const Keys kVersions{"versions", "Versions"};
inline const Keys kDeleteMarkers{"delete_markers", "DeleteMarkers"};
inline const Keys kNextKeyMarker{"next_key_marker", "NextKeyMarker"};
inline const Keys kNextVersionIdMarker{"next_version_id_marker", "NextVersionIdMarker"};
inline const Keys kUploads{"uploads", "upload", "Uploads", "Upload"};
inline const Keys kNextUploadIdMarker{"next_upload_id_marker", "NextUploadIdMarker"};
inline const Keys kParts{"parts", "part", "Parts", "Part"};
inline const Keys kNextPartNumberMarker{"next_part_number_marker", "NextPartNumberMarker"};
inline const Keys kKey{"key", "Key"};
inline const Keys kUploadId{"upload_id", "UploadId", "uploadId", "uploadID"};
}  // namespace listing_keys

// One listed object, as the domain listing readers make it.
using ListedObject = domain::ListedObject;

struct ListingManifestItem {
  std::string command;
  std::string item_type;  // "object", "version", "directory", ...
  std::string source;
  std::string relative_key;
  std::uint64_t size = 0;
  std::optional<std::string> etag;
  std::optional<std::string> last_modified;
  std::optional<std::string> storage_class;
  std::optional<std::string> version_id;
  bool operator==(const ListingManifestItem&) const = default;
};

struct ListingManifest {
  std::vector<ListingManifestItem> items;
  std::uint64_t item_count = 0;
  std::uint64_t object_count = 0;     // "object" and "version" items
  std::uint64_t directory_count = 0;  // "directory" items
  std::uint64_t total_bytes = 0;      // every item
};

// The members of the first key holding an array (all elements) or an
// object (that object).
std::vector<const nlohmann::json*> extract_list_items(const nlohmann::json& value,
                                                      const Keys& keys);
// The first key holding a string, or a non-negative integer as decimal.
std::optional<std::string> json_string_field(const nlohmann::json& value, const Keys& keys);
ListingManifest count_listing_item_types(std::vector<ListingManifestItem> items);
// Depth-first, members in key order, name compared in any ASCII case.
std::optional<std::string> find_json_string_field(const nlohmann::json& value,
                                                  std::string_view name);
void push_unique_string(std::vector<std::string>& list, std::string_view text);
// {"key", "last_modified"?, "size", "storage_class"?} of a du list entry.
nlohmann::json du_object_entry(const ListedObject& object);
// {"etag", "key", "last_modified", "size", "storage_class"} of an object
// that ls or find lists, absent texts as null.
nlohmann::json listed_object_json(const ListedObject& object);

// The converters of the normaliser, for the answer readers.
using domain::normalize_json_keys;
using domain::snake_case_key;
using domain::xml_to_json;

}  // namespace zib::jovzib::handler
