#pragma once

// The state of the fake object service and the operations it answers as the
// service does: objects, buckets, versions and multipart uploads, with the
// listings (buckets, ListObjectsV2, versions, uploads, parts) paged by their
// markers and continuation tokens, and the service's JSON error bodies.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::testkit::fake_object_detail {

struct StoredVersion {
  std::string key;
  std::string version_id;
  bool delete_marker = false;
  std::string data;
};

struct StoredUpload {
  std::string bucket;
  std::string key;
  std::string upload_id;
  std::map<std::uint32_t, std::string> parts;
};

struct StoredBucket {
  std::string storage_class = "STANDARD";
  std::optional<std::string> project_name;
  std::optional<std::string> bucket_type;
  std::optional<std::string> az_redundancy;
};

struct ObjectStore {
  std::string region;
  std::map<std::string, StoredBucket> buckets;
  std::map<std::pair<std::string, std::string>, std::string> objects;
  std::map<std::string, std::vector<StoredVersion>> versions;  // by bucket, newest last
  std::map<std::string, StoredUpload> uploads;                 // by upload id
  std::uint64_t next_upload = 0;
  // Listing pages hold at most this many entries, whatever the request asks.
  std::optional<std::size_t> page_limit;
  // Entries the listings of (kind, bucket, prefix) carry on their last
  // page, whatever they were asked for.
  std::map<std::tuple<FakeObjectService::Listing, std::string, std::string>, std::vector<std::string>> listing_strays;

  ObjectReply serve(const ObjectRequest& request);
  // Created, or holding an object.
  bool bucket_exists(const std::string& bucket) const;
};

ObjectReply error_reply(int status, const std::string& code, const std::string& message);

}  // namespace zib::testkit::fake_object_detail
