/*
 * Turns the results of head, create and delete into the JSON objects that go into their envelopes
 * as data.
 */
#include "zib/src/domain/bucket/bucket_outputs.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/record_writing.hpp"

namespace zib::jovzib::domain {

nlohmann::json to_json(const HeadBucketOutput& output) {
  nlohmann::json out = {{"bucket", output.bucket},
                        {"region", output.region},
                        {"storage_class", output.storage_class}};
  // The optional values are added after the object is built, so that a key is there only when its
  // value is.
  set_when_present(out, "az_redundancy", output.az_redundancy);
  set_when_present(out, "bucket_type", output.bucket_type);
  set_when_present(out, "project_name", output.project_name);
  return out;
}

nlohmann::json to_json(const CreateBucketOutput& output) {
  // In nlohmann::json a braced list made up of pairs that start with a string becomes an object,
  // not an array of arrays.
  return {{"bucket", output.bucket}, {"location", output.location}};
}

nlohmann::json to_json(const DeleteBucketOutput& output) {
  return {{"bucket", output.bucket}, {"message", output.message}};
}

}  // namespace zib::jovzib::domain
