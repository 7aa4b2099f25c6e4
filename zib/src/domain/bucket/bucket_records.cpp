/*
 * Maps the service's bucket answers to records and the records to output JSON. Each layout ties a
 * record's members to the JSON keys they are read from and marks the keys that must be there;
 * decode_json_record reads a body into the record type it is given. The to_json overloads are
 * written separately from the layouts, so a new field has to be added in both to reach the output.
 */
#include "zib/src/domain/bucket/bucket_records.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/json_document.hpp"
#include "zib/src/domain/core/record_fields.hpp"
#include "zib/src/domain/core/record_writing.hpp"

namespace zib::jovzib::domain {

// The type_identity argument carries no data; it only selects the overload for a record type, so
// no record is needed to ask for its layout.
const RecordLayout& record_layout(std::type_identity<BucketInfo>) {
  using R = BucketInfo;
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. Only the first three keys are marked required.
  static const RecordLayout layout{"BucketInfo",
                                   {field(&R::name, {"Name"}, Need::Required),
                                    field(&R::location, {"Location"}, Need::Required),
                                    field(&R::creation_date, {"CreationDate"}, Need::Required),
                                    field(&R::extranet_endpoint, {"ExtranetEndpoint"}),
                                    field(&R::intranet_endpoint, {"IntranetEndpoint"}),
                                    field(&R::project_name, {"ProjectName"}),
                                    field(&R::bucket_type, {"BucketType"})}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<BucketOwner>) {
  static const RecordLayout layout{"BucketOwner",
                                   {field(&BucketOwner::id, {"ID"}, Need::Required)}};
  return layout;
}

// Both members are themselves records or lists of records, whose own layouts are given above.
const RecordLayout& record_layout(std::type_identity<ListBucketsResponse>) {
  using R = ListBucketsResponse;
  // Both keys are required, so a list of buckets without its owner is not accepted as an answer.
  static const RecordLayout layout{"ListBucketsResponse",
                                   {field(&R::buckets, {"Buckets"}, Need::Required),
                                    field(&R::owner, {"Owner"}, Need::Required)}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<GetBucketLocationResponse>) {
  using R = GetBucketLocationResponse;
  // The endpoints are required here, whereas in BucketInfo they are not.
  static const RecordLayout layout{
      "GetBucketLocationResponse",
      {field(&R::region, {"Region"}, Need::Required),
       field(&R::extranet_endpoint, {"ExtranetEndpoint"}, Need::Required),
       field(&R::intranet_endpoint, {"IntranetEndpoint"}, Need::Required)}};
  return layout;
}

platform::Expected<ListBucketsResponse, platform::JsonError> read_list_buckets_response(
    std::string_view body) {
  // The error is left as a JsonError; list_buckets adds the name of the operation and part of the
  // body to it.
  return decode_json_record<ListBucketsResponse>(body);
}

platform::Expected<GetBucketLocationResponse, platform::JsonError>
read_get_bucket_location_response(std::string_view body) {
  return decode_json_record<GetBucketLocationResponse>(body);
}

nlohmann::json to_json(const BucketInfo& bucket) {
  // The output keys are in snake case, unlike the service's: "CreationDate" is read and
  // "creation_date" is written. The endpoints are always written, even when empty, while the two
  // optional values below get a key only when present.
  nlohmann::json out = {{"name", bucket.name},
                        {"location", bucket.location},
                        {"creation_date", bucket.creation_date},
                        {"extranet_endpoint", bucket.extranet_endpoint},
                        {"intranet_endpoint", bucket.intranet_endpoint}};
  set_when_present(out, "project_name", bucket.project_name);
  set_when_present(out, "bucket_type", bucket.bucket_type);
  return out;
}

// The double braces matter: the outer pair makes the object and the inner pair its one entry.
nlohmann::json to_json(const BucketOwner& owner) { return {{"id", owner.id}}; }

nlohmann::json to_json(const ListBucketsResponse& list) {
  // The owner stays a nested object, so its id is found under "owner" and then "id".
  return {{"buckets", json_array_of(list.buckets)}, {"owner", to_json(list.owner)}};
}

nlohmann::json to_json(const GetBucketLocationResponse& location) {
  return {{"Region", location.region},
          {"ExtranetEndpoint", location.extranet_endpoint},
          {"IntranetEndpoint", location.intranet_endpoint}};
}

}  // namespace zib::jovzib::domain
