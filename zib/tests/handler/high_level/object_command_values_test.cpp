// The presign method rule.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zib::jovzib::handler
