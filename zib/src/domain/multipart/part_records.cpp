/*
 * Maps one ListParts page from the service's answer to typed records and from there to snake_case
 * JSON. The layouts tie each struct field to the names it may have in the answer, and
 * decode_listing is called with the page type to do the reading. The to_json functions are
 * independent of the layouts: they spell their output keys themselves, so a new field has to be
 * added in both places.
 */
#include "zib/src/domain/multipart/part_records.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/listing_document.hpp"
#include "zib/src/domain/core/record_fields.hpp"
#include "zib/src/domain/core/record_writing.hpp"

namespace zib::jovzib::domain {

const RecordLayout& record_layout(std::type_identity<PartInfo>) {
  using R = PartInfo;
  // The static is built on the first call and shared by later ones. Only the part number is
  // required, and the ETag is accepted in two spellings.
  static const RecordLayout layout{"PartInfo",
                                   {field(&R::part_number, {"PartNumber"}, Need::Required),
                                    field(&R::last_modified, {"LastModified"}),
                                    field(&R::etag, {"ETag", "etag"}),
                                    field(&R::size, {"Size"})}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<ListPartsResponse>) {
  using R = ListPartsResponse;
  // The tag argument carries no data; its type alone selects this overload. The part list goes by
  // several names because an XML answer repeats "Part" elements, while a JSON answer may hold one
  // array.
  static const RecordLayout layout{
      "ListPartsResponse",
      {field(&R::bucket, {"Bucket"}, Need::Required),
       field(&R::key, {"Key"}, Need::Required),
       field(&R::upload_id, {"UploadId"}, Need::Required),
       field(&R::storage_class, {"StorageClass"}),
       field(&R::max_parts, {"MaxParts"}),
       field(&R::is_truncated, {"IsTruncated"}),
       field(&R::part_number_marker, {"PartNumberMarker"}),
       field(&R::next_part_number_marker, {"NextPartNumberMarker"}),
       field(&R::parts, {"Parts", "Part", "parts"}),
       field(&R::owner, {"Owner"})}};
  return layout;
}

platform::Expected<ListPartsResponse, agent::CliError> deserialize_list_parts_response(
    std::string_view body, std::string_view operation) {
  return decode_listing<ListPartsResponse>(body, operation);
}

// nlohmann::json reads a braced list of pairs that each begin with a string as an object, not as
// an array of arrays.
nlohmann::json to_json(const PartInfo& part) {
  return {{"part_number", part.part_number},
          {"last_modified", part.last_modified},
          {"etag", part.etag},
          {"size", part.size}};
}

nlohmann::json to_json(const ListPartsResponse& page) {
  // max_parts and is_truncated are plain values, so a page that left them at their defaults still
  // prints 0 and false. The markers and the owner are optional and are handled separately below.
  nlohmann::json out = {{"bucket", page.bucket},
                        {"key", page.key},
                        {"upload_id", page.upload_id},
                        {"storage_class", page.storage_class},
                        {"max_parts", page.max_parts},
                        {"is_truncated", page.is_truncated},
                        {"parts", json_array_of(page.parts)}};
  set_when_present(out, "part_number_marker", page.part_number_marker);
  set_when_present(out, "next_part_number_marker", page.next_part_number_marker);
  set_when_present(out, "owner", page.owner);
  return out;
}

}  // namespace zib::jovzib::domain
