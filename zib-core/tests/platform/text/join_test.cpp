#include "platform/text/join.hpp"

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

TEST(Join, PutsTheSeparatorBetweenEachTwoParts) {
  EXPECT_EQ(join({}, ", "), "");
  EXPECT_EQ(join({"a"}, ", "), "a");
  EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(join({"", "b", ""}, "|"), "|b|");  // empty parts keep their place
}

}  // namespace
}  // namespace zib::platform
