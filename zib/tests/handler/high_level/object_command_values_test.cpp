// The dry-run time estimate.

#include <gtest/gtest.h>

#include "zib/src/handler/high_level/dry_run_estimate.hpp"

namespace zib::jovzib::handler {
namespace {

// Holds the estimate to 5 ms a unit: 199 give 995ms, while 200 reach a full second and switch to
// the form "1.0s".
TEST(HighLevelDryRunEstimate, MillisecondsBelowOneSecondThenSecondsWithOneDecimal) {
  EXPECT_EQ(estimated_duration(1), "5ms");
  EXPECT_EQ(estimated_duration(199), "995ms");
  EXPECT_EQ(estimated_duration(200), "1.0s");
  EXPECT_EQ(estimated_duration(kScanCap), "50.0s");
}

}  // namespace
}  // namespace zib::jovzib::handler
