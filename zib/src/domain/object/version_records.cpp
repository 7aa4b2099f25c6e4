/*
 * Describes how version listing records are read and written. The read side is a set of static
 * layouts that tie each member to the names the service uses, and decoding a body is handed to
 * decode_listing with the page type. The write side builds snake_case JSON by hand, and the page
 * writer covers its entries through json_array_of. The two sides share no table, so a new member
 * needs an entry in its layout and another in its to_json.
 */
#include "zib/src/domain/object/version_records.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/listing_document.hpp"
#include "zib/src/domain/core/record_fields.hpp"
#include "zib/src/domain/core/record_writing.hpp"

namespace zib::jovzib::domain {

const RecordLayout& record_layout(std::type_identity<ObjectVersion>) {
  using R = ObjectVersion;
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. C++ makes this initialization happen once even when several threads call at the same
  // time.
  static const RecordLayout layout{"ObjectVersion",
                                   {field(&R::key, {"Key"}, Need::Required),
                                    field(&R::version_id, {"VersionId"}),
                                    field(&R::is_latest, {"IsLatest"}),
                                    field(&R::last_modified, {"LastModified"}),
                                    field(&R::etag, {"ETag", "etag"}),
                                    field(&R::size, {"Size"}),
                                    field(&R::storage_class, {"StorageClass"}),
                                    field(&R::hash_crc64ecma, {"HashCrc64ecma"})}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<DeleteMarker>) {
  using R = DeleteMarker;
  // A delete marker has no content, so this layout has no size, ETag, storage class or hash.
  static const RecordLayout layout{"DeleteMarker",
                                   {field(&R::key, {"Key"}, Need::Required),
                                    field(&R::version_id, {"VersionId"}),
                                    field(&R::is_latest, {"IsLatest"}),
                                    field(&R::last_modified, {"LastModified"})}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<ListVersionsResponse>) {
  using R = ListVersionsResponse;
  // XML answers carry one "Version" or "DeleteMarker" element per entry; the
  // plural names serve JSON answers.
  static const RecordLayout layout{
      "ListVersionsResponse",
      {field(&R::name, {"Name"}, Need::Required),
       field(&R::prefix, {"Prefix"}),
       field(&R::delimiter, {"Delimiter"}),
       field(&R::max_keys, {"MaxKeys"}),
       field(&R::is_truncated, {"IsTruncated"}),
       field(&R::key_marker, {"KeyMarker"}),
       field(&R::version_id_marker, {"VersionIdMarker"}),
       field(&R::next_key_marker, {"NextKeyMarker"}),
       field(&R::next_version_id_marker, {"NextVersionIdMarker"}),
       field(&R::encoding_type, {"EncodingType"}),
       field(&R::versions, {"Versions", "Version", "versions"}),
       field(&R::delete_markers, {"DeleteMarkers", "DeleteMarker", "delete_markers"}),
       field(&R::common_prefixes, {"CommonPrefixes", "common_prefixes"})}};
  return layout;
}

platform::Expected<ListVersionsResponse, agent::CliError> deserialize_list_versions_response(
    std::string_view body, std::string_view operation) {
  // The template argument selects the record type to decode, and the operation is passed through
  // for the failure message.
  return decode_listing<ListVersionsResponse>(body, operation);
}

nlohmann::json to_json(const ObjectVersion& version) {
  // These seven keys are written whatever their values, so an empty storage class or a size of 0
  // still appears. The optional hash is handled separately below.
  nlohmann::json out = {{"key", version.key},
                        {"version_id", version.version_id},
                        {"is_latest", version.is_latest},
                        {"last_modified", version.last_modified},
                        {"etag", version.etag},
                        {"size", version.size},
                        {"storage_class", version.storage_class}};
  set_when_present(out, "hash_crc64ecma", version.hash_crc64ecma);
  return out;
}

nlohmann::json to_json(const DeleteMarker& marker) {
  // A list of pairs that each start with a string becomes a JSON object, not an array. All four
  // keys are written, even for empty values.
  return {{"key", marker.key},
          {"version_id", marker.version_id},
          {"is_latest", marker.is_latest},
          {"last_modified", marker.last_modified}};
}

nlohmann::json to_json(const ListVersionsResponse& page) {
  // The three lists are always written, so a page without delete markers still has its
  // delete_markers key. The strings, max_keys and is_truncated are likewise written even when
  // empty, 0 or false.
  nlohmann::json out = {{"name", page.name},
                        {"prefix", page.prefix},
                        {"delimiter", page.delimiter},
                        {"max_keys", page.max_keys},
                        {"is_truncated", page.is_truncated},
                        {"versions", json_array_of(page.versions)},
                        {"delete_markers", json_array_of(page.delete_markers)},
                        {"common_prefixes", json_array_of(page.common_prefixes)}};
  // The optional members are added after the fixed keys, one call each. The order of these calls
  // does not show in the output, because nlohmann::json keeps object keys sorted.
  set_when_present(out, "key_marker", page.key_marker);
  set_when_present(out, "version_id_marker", page.version_id_marker);
  set_when_present(out, "next_key_marker", page.next_key_marker);
  set_when_present(out, "next_version_id_marker", page.next_version_id_marker);
  set_when_present(out, "encoding_type", page.encoding_type);
  return out;
}

}  // namespace zib::jovzib::domain
