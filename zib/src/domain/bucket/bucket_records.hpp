#pragma once

// The bucket answers read from the service's JSON: the bucket list with its
// owner, and a bucket's location. Written as JSON values for output.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/expected.hpp"
#include "platform/json/json_error.hpp"
#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

struct BucketInfo {
  std::string name;           // "Name", required
  std::string location;       // "Location", required
  std::string creation_date;  // "CreationDate", required; as the service wrote it
  std::string extranet_endpoint;
  std::string intranet_endpoint;
  std::optional<std::string> project_name;
  std::optional<std::string> bucket_type;

  bool operator==(const BucketInfo&) const = default;
};

struct BucketOwner {
  std::string id;  // "ID", required

  bool operator==(const BucketOwner&) const = default;
};

struct ListBucketsResponse {
  std::vector<BucketInfo> buckets;  // "Buckets", required
  BucketOwner owner;                // "Owner", required

  bool operator==(const ListBucketsResponse&) const = default;
};

struct GetBucketLocationResponse {
  std::string region;             // "Region"
  std::string extranet_endpoint;  // "ExtranetEndpoint"
  std::string intranet_endpoint;  // "IntranetEndpoint"

  bool operator==(const GetBucketLocationResponse&) const = default;
};

const RecordLayout& record_layout(std::type_identity<BucketInfo>);
const RecordLayout& record_layout(std::type_identity<BucketOwner>);
const RecordLayout& record_layout(std::type_identity<ListBucketsResponse>);
const RecordLayout& record_layout(std::type_identity<GetBucketLocationResponse>);

// Read the JSON answers strictly; the error carries the reader's text with
// its line and column.
platform::Expected<ListBucketsResponse, platform::JsonError> read_list_buckets_response(
    std::string_view body);
platform::Expected<GetBucketLocationResponse, platform::JsonError>
read_get_bucket_location_response(std::string_view body);

nlohmann::json to_json(const BucketInfo& bucket);
nlohmann::json to_json(const BucketOwner& owner);
nlohmann::json to_json(const ListBucketsResponse& list);
// Written under the keys it is read from: "Region", "ExtranetEndpoint",
// "IntranetEndpoint".
nlohmann::json to_json(const GetBucketLocationResponse& location);

}  // namespace zib::jovzib::domain
