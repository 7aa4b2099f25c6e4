#pragma once

// Bucket sub-resource configurations on the fake object service: GET, PUT,
// POST and DELETE on /{bucket}?{sub-resource} store, answer and remove one
// configuration per bucket and sub-resource (per id, domain or token where
// the sub-resource names several). The routes check what the service
// checks: the bucket exists, a Content-MD5 header matches the body, a JSON
// body parses. Installing them hands every request on a bucket's own path to
// them, so a test that also needs the bucket-level calls (create, head,
// delete, list) uses a fake without them.

#include <memory>
#include <optional>
#include <string>

#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::testkit {

class BucketConfigRoutes {
 public:
  // The stored body of one configuration ("inventory|id" style keys for the
  // sub-resources that hold several).
  std::optional<std::string> stored(const std::string& bucket, const std::string& resource) const;

 private:
  friend std::shared_ptr<BucketConfigRoutes> install_bucket_config_routes(FakeObjectService& fake);
  struct State;
  std::shared_ptr<State> state_;
};

std::shared_ptr<BucketConfigRoutes> install_bucket_config_routes(FakeObjectService& fake);

}  // namespace zib::testkit
