/*
 * Checks the exact JSON text written for the head, create and delete bucket records. Comparing
 * dumps also fixes the key order, which is alphabetical.
 */
#include "zib/src/domain/bucket/bucket_outputs.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {
namespace {

TEST(BucketOutputsWriting, OptionalMembersOnlyWhenPresent) {
  HeadBucketOutput head{"b", "r", "STANDARD", std::nullopt, "t", std::nullopt};
  EXPECT_EQ(to_json(head).dump(),
            R"({"bucket":"b","bucket_type":"t","region":"r","storage_class":"STANDARD"})");
  // An empty string counts as present and is written, whereas nullopt leaves the member out.
  head.az_redundancy = "";
  head.project_name = "p";
  EXPECT_EQ(to_json(head).dump(),
            R"({"az_redundancy":"","bucket":"b","bucket_type":"t","project_name":"p","region":"r","storage_class":"STANDARD"})");
  EXPECT_EQ(to_json(CreateBucketOutput{"b", ""}).dump(), R"({"bucket":"b","location":""})");
  EXPECT_EQ(to_json(DeleteBucketOutput{"b", kBucketDeletedMessage}).dump(),
            R"({"bucket":"b","message":"Bucket deleted successfully"})");
}

}  // namespace
}  // namespace zib::jovzib::domain
