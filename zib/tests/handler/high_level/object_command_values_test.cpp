// The presign method rule and the dry-run time estimate.

#include <gtest/gtest.h>

#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(HighLevelPresignMethod, UpperCasesKnownMethodsAndNamesTheTypedOne) {
  EXPECT_EQ(*normalize_presign_method("get"), "GET");
  EXPECT_EQ(*normalize_presign_method("Put"), "PUT");
  auto refused = normalize_presign_method("patch");
  ASSERT_FALSE(refused);
  EXPECT_EQ(*refused.error().text(), "unsupported presign method 'patch': expected GET, PUT, HEAD, or DELETE");
}

TEST(HighLevelDryRunEstimate, MillisecondsBelowOneSecondThenSecondsWithOneDecimal) {
  EXPECT_EQ(estimated_duration(1), "5ms");
  EXPECT_EQ(estimated_duration(199), "995ms");
  EXPECT_EQ(estimated_duration(200), "1.0s");
  EXPECT_EQ(estimated_duration(kScanCap), "50.0s");
}

}  // namespace
}  // namespace zib::jovzib::handler
