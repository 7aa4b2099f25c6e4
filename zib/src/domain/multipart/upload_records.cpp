/*
 * Reads one page of unfinished multipart uploads into typed records and writes such records as
 * snake_case JSON. The layouts hold the names used by the service, and decode_listing is given the
 * page type to fill from the body. Writing takes the opposite way through the to_json functions,
 * where the page calls on the entry form for its uploads. Nothing here requests a further page;
 * the next markers are merely carried through to the output.
 */
#include "zib/src/domain/multipart/upload_records.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/listing_document.hpp"
#include "zib/src/domain/core/record_fields.hpp"
#include "zib/src/domain/core/record_writing.hpp"

namespace zib::jovzib::domain {

const RecordLayout& record_layout(std::type_identity<MultipartUploadInfo>) {
  using R = MultipartUploadInfo;
  // An upload is addressed by its key together with its upload id, since one key can have several
  // unfinished uploads; these two are the required fields. Owner and initiator share one record
  // type.
  static const RecordLayout layout{"MultipartUploadInfo",
                                   {field(&R::key, {"Key"}, Need::Required),
                                    field(&R::upload_id, {"UploadId"}, Need::Required),
                                    field(&R::initiated, {"Initiated"}),
                                    field(&R::storage_class, {"StorageClass"}),
                                    field(&R::owner, {"Owner"}),
                                    field(&R::initiator, {"Initiator"})}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<ListMultipartUploadsResponse>) {
  using R = ListMultipartUploadsResponse;
  // Only the bucket is required, so a page with no uploads can still be read. The list fields
  // accept both the service's names and the lower-case ones that to_json writes.
  static const RecordLayout layout{
      "ListMultipartUploadsResponse",
      {field(&R::bucket, {"Bucket"}, Need::Required),
       field(&R::prefix, {"Prefix"}),
       field(&R::delimiter, {"Delimiter"}),
       field(&R::max_uploads, {"MaxUploads"}),
       field(&R::is_truncated, {"IsTruncated"}),
       field(&R::key_marker, {"KeyMarker"}),
       field(&R::upload_id_marker, {"UploadIdMarker"}),
       field(&R::next_key_marker, {"NextKeyMarker"}),
       field(&R::next_upload_id_marker, {"NextUploadIdMarker"}),
       field(&R::encoding_type, {"EncodingType"}),
       field(&R::uploads, {"Uploads", "Upload", "uploads"}),
       field(&R::common_prefixes, {"CommonPrefixes", "common_prefixes"})}};
  return layout;
}

platform::Expected<ListMultipartUploadsResponse, agent::CliError>
deserialize_list_multipart_uploads_response(std::string_view body, std::string_view operation) {
  // The template argument chooses the record to fill; `operation` is passed on for the failure
  // message.
  return decode_listing<ListMultipartUploadsResponse>(body, operation);
}

nlohmann::json to_json(const MultipartUploadInfo& upload) {
  // initiated and storage_class are plain strings, so they appear even when empty, unlike the two
  // optional owners below.
  nlohmann::json out = {{"key", upload.key},
                        {"upload_id", upload.upload_id},
                        {"initiated", upload.initiated},
                        {"storage_class", upload.storage_class}};
  set_when_present(out, "owner", upload.owner);
  set_when_present(out, "initiator", upload.initiator);
  return out;
}

nlohmann::json to_json(const ListMultipartUploadsResponse& page) {
  nlohmann::json out = {{"bucket", page.bucket},
                        {"prefix", page.prefix},
                        {"delimiter", page.delimiter},
                        {"max_uploads", page.max_uploads},
                        {"is_truncated", page.is_truncated},
                        {"uploads", json_array_of(page.uploads)},
                        {"common_prefixes", json_array_of(page.common_prefixes)}};
  // A listing position is a pair, key marker and upload id marker: the key alone cannot tell apart
  // two uploads of the same key. The four values are optional each on their own, so one half of a
  // pair can be present without the other.
  set_when_present(out, "key_marker", page.key_marker);
  set_when_present(out, "upload_id_marker", page.upload_id_marker);
  set_when_present(out, "next_key_marker", page.next_key_marker);
  set_when_present(out, "next_upload_id_marker", page.next_upload_id_marker);
  set_when_present(out, "encoding_type", page.encoding_type);
  return out;
}

}  // namespace zib::jovzib::domain
