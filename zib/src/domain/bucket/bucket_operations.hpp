#pragma once

// The operations on whole buckets: create, head, delete, list, location and
// the stat and bucketInfo sub-resources. Each sends one request with
// retries and returns a success envelope whose request_id is the answer's
// service request id ("" when it has none), or the CliError of the failure.

#include <optional>
#include <string>
#include <string_view>

#include "agent/envelope.hpp"
#include "zib/src/domain/core/request_execution.hpp"

namespace zib::jovzib::domain {

struct CreateBucketRequest {
  std::string bucket;
  std::optional<std::string> storage_class;        // x-zib-storage-class
  std::optional<std::string> acl;                  // x-zib-acl
  std::optional<std::string> grant_full_control;   // x-zib-grant-full-control
  std::optional<std::string> grant_read;           // x-zib-grant-read
  std::optional<std::string> grant_read_non_list;  // x-zib-grant-read-non-list
  std::optional<std::string> grant_read_acp;       // x-zib-grant-read-acp
  std::optional<std::string> grant_write;          // x-zib-grant-write
  std::optional<std::string> grant_write_acp;      // x-zib-grant-write-acp
  std::optional<std::string> az_redundancy;        // x-zib-az-redundancy
  std::optional<std::string> bucket_type;          // x-zib-bucket-type
  std::optional<bool> bucket_object_lock_enabled;  // x-zib-bucket-object-lock-enabled: "true", only when true
  std::optional<std::string> tagging;              // x-zib-tagging
  std::optional<std::string> project_name;         // x-zib-project-name
};

// The headers of a create request: one per present field, values unchanged.
platform::HttpHeaders create_bucket_headers(const CreateBucketRequest& request);

// "jov-zib bucket create": {bucket, location}.
ClientResult<agent::Envelope> create_bucket(const ZibClient& client, const CreateBucketRequest& request);
// "jov-zib bucket head": HeadBucketOutput from the answer's headers.
ClientResult<agent::Envelope> head_bucket(const ZibClient& client, std::string_view bucket);
// "jov-zib bucket delete": {bucket, "Bucket deleted successfully"}.
ClientResult<agent::Envelope> delete_bucket(const ZibClient& client, std::string_view bucket);
// "jov-zib bucket list": the decoded ListBucketsResponse, with total_returned.
ClientResult<agent::Envelope> list_buckets(const ZibClient& client, const std::optional<std::string>& project_name,
                                           const std::optional<std::string>& bucket_type);
// "jov-zib bucket location": the decoded GetBucketLocationResponse.
ClientResult<agent::Envelope> get_bucket_location(const ZibClient& client, std::string_view bucket);
// get_bucket_json of "stat" ("jov-zib bucket stat") and "bucketInfo" ("jov-zib bucket info").
ClientResult<agent::Envelope> get_bucket_stat(const ZibClient& client, std::string_view bucket);
ClientResult<agent::Envelope> get_bucket_info(const ZibClient& client, std::string_view bucket);

}  // namespace zib::jovzib::domain
