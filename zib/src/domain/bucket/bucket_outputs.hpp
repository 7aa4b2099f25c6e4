#pragma once

// The results of head, create and delete on a bucket, as printed.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zib::jovzib::domain {

struct HeadBucketOutput {
  std::string bucket;
  std::string region;
  std::string storage_class;
  std::optional<std::string> az_redundancy;
  std::optional<std::string> bucket_type;
  std::optional<std::string> project_name;
};

struct CreateBucketOutput {
  std::string bucket;
  std::string location;  // as the service returned it; empty when it returned none
};

struct DeleteBucketOutput {
  std::string bucket;
  std::string message;
};

// The message of a deleted bucket's output.
inline constexpr const char* kBucketDeletedMessage = "Bucket deleted successfully";

nlohmann::json to_json(const HeadBucketOutput& output);
nlohmann::json to_json(const CreateBucketOutput& output);
nlohmann::json to_json(const DeleteBucketOutput& output);

}  // namespace zib::jovzib::domain
