// The describe documents of the bucket and bucket-configuration groups.

#include <gtest/gtest.h>

#include "zib/src/handler/group_docs/group_docs.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(GroupDocs, BucketConfigurationGroups) {
  EXPECT_EQ(bucket_config_group_texts().size(), 29u);
  auto quota = describe_bucket_config_group("quota");
  ASSERT_TRUE(quota);
  EXPECT_EQ((*quota)["command"], "jov-zib quota");
  EXPECT_EQ((*quota)["layer"], "low_level");
  EXPECT_EQ((*quota)["subcommands"].size(), 2u);
  EXPECT_EQ((*quota)["subcommands"][0]["name"], "get");
  EXPECT_FALSE(quota->contains("endpoint_rule"));
  EXPECT_EQ((*describe_bucket_config_group("storageclass"))["subcommands"].size(), 1u);
  auto transition = describe_bucket_config_group("redundancy-transition");
  ASSERT_TRUE(transition);
  EXPECT_EQ((*transition)["subcommands"].size(), 5u);
  EXPECT_EQ((*transition)["subcommands"][4]["name"], "get-remaining-time");
  EXPECT_FALSE(describe_bucket_config_group("ap"));
}

TEST(GroupDocs, BucketGroup) {
  const nlohmann::json bucket = describe_bucket_group();
  EXPECT_EQ(bucket["kind"], "command_group");
  ASSERT_EQ(bucket["subcommands"].size(), 7u);
  int high = 0;
  for (const auto& row : bucket["subcommands"]) {
    if (row["risk_level"] == "high") {
      ++high;
      EXPECT_EQ(row["name"], "delete");
    }
  }
  EXPECT_EQ(high, 1);
  EXPECT_EQ(requires_subcommand_message("jov-zib cors"),
            "`jov-zib cors` requires a subcommand; use `jov-zib cors --help` or `jov-zib cors --describe`");
}

}  // namespace
}  // namespace zib::jovzib::handler
