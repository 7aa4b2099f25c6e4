/*
 * Checks how the two ends of a transfer select its route.
 */
#include "zib/src/handler/transfer/single_transfer.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::handler::transfer {
namespace {

TEST(SingleTransferRoute, FollowsTheSchemesOfBothEnds) {
  EXPECT_EQ(single_transfer_route("zib://a/k", "zib://b/k"), TransferRoute::RemoteCopy);
  EXPECT_EQ(single_transfer_route("zib://a/k", "out.txt"), TransferRoute::Download);
  EXPECT_EQ(single_transfer_route("in.txt", "zib://b/k"), TransferRoute::Upload);
  EXPECT_EQ(single_transfer_route("in.txt", "ZIB://b/k"), TransferRoute::LocalCopy);
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
