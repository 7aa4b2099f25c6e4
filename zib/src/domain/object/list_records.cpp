/*
 * Converts one page of an object listing from the service's answer into typed records, and those
 * into snake_case JSON. The layouts describe how the answer's names map to struct fields, and
 * decode_listing does the reading for the page type. In the other direction the page's to_json
 * builds the fixed keys first, with its objects and common prefixes as arrays, and then adds the
 * optional values. Following the continuation token is left to the caller.
 */
#include "zib/src/domain/object/list_records.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/listing_document.hpp"
#include "zib/src/domain/core/record_fields.hpp"
#include "zib/src/domain/core/record_writing.hpp"

namespace zib::jovzib::domain {

const RecordLayout& record_layout(std::type_identity<ObjectInfo>) {
  using R = ObjectInfo;
  // The key alone is required. The two names for the ETag cover answers that differ in letter
  // case.
  static const RecordLayout layout{"ObjectInfo",
                                   {field(&R::key, {"Key"}, Need::Required),
                                    field(&R::last_modified, {"LastModified"}),
                                    field(&R::etag, {"ETag", "etag"}),
                                    field(&R::size, {"Size"}),
                                    field(&R::storage_class, {"StorageClass"}),
                                    field(&R::hash_crc64ecma, {"HashCrc64ecma"}),
                                    field(&R::object_type, {"ObjectType"}),
                                    field(&R::owner, {"Owner"})}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<ListObjectsResponse>) {
  using R = ListObjectsResponse;
  // The bucket's name is called "Name" in this answer, not "Bucket" as in the multipart listings,
  // and it is the one required field. Contents and common prefixes may be missing, as in the
  // listing of an empty bucket.
  static const RecordLayout layout{
      "ListObjectsResponse",
      {field(&R::name, {"Name"}, Need::Required),
       field(&R::prefix, {"Prefix"}),
       field(&R::delimiter, {"Delimiter"}),
       field(&R::max_keys, {"MaxKeys"}),
       field(&R::key_count, {"KeyCount"}),
       field(&R::is_truncated, {"IsTruncated"}),
       field(&R::continuation_token, {"ContinuationToken"}),
       field(&R::next_continuation_token, {"NextContinuationToken"}),
       field(&R::encoding_type, {"EncodingType"}),
       field(&R::contents, {"Contents", "contents"}),
       field(&R::common_prefixes, {"CommonPrefixes", "common_prefixes"})}};
  return layout;
}

platform::Expected<ListObjectsResponse, agent::CliError> deserialize_list_objects_response(
    std::string_view body, std::string_view operation) {
  return decode_listing<ListObjectsResponse>(body, operation);
}

nlohmann::json to_json(const ObjectInfo& object) {
  // These five are written for each object, empty or zero values included: a zero-byte object
  // prints "size": 0. The checksum, type and owner are optional in the record and go through
  // set_when_present.
  nlohmann::json out = {{"key", object.key},
                        {"last_modified", object.last_modified},
                        {"etag", object.etag},
                        {"size", object.size},
                        {"storage_class", object.storage_class}};
  set_when_present(out, "hash_crc64ecma", object.hash_crc64ecma);
  set_when_present(out, "object_type", object.object_type);
  set_when_present(out, "owner", object.owner);
  return out;
}

nlohmann::json to_json(const ListObjectsResponse& page) {
  // Plain nlohmann::json sorts object keys by name, so the order of the entries here has no effect
  // on the printed text.
  nlohmann::json out = {{"name", page.name},
                        {"prefix", page.prefix},
                        {"delimiter", page.delimiter},
                        {"max_keys", page.max_keys},
                        {"key_count", page.key_count},
                        {"is_truncated", page.is_truncated},
                        {"contents", json_array_of(page.contents)},
                        {"common_prefixes", json_array_of(page.common_prefixes)}};
  // Both tokens are kept apart: continuation_token belongs to this page, while
  // next_continuation_token is what a request for the following page needs.
  set_when_present(out, "continuation_token", page.continuation_token);
  set_when_present(out, "next_continuation_token", page.next_continuation_token);
  set_when_present(out, "encoding_type", page.encoding_type);
  return out;
}

}  // namespace zib::jovzib::domain
