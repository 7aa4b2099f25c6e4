/*
 * Pins header lookup: an exact spelling beats one that differs only in case, later candidate names
 * serve as fallbacks, and a longer name such as etags never matches etag.
 */
#include "zib/src/handler/targets/header_lookup.hpp"

#include <optional>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

TEST(HeaderValue, ExactNameFirstThenAnyCase) {
  EXPECT_EQ(header_value({{"ETag", "\"x\""}}, {"etag", "x-zib-etag"}), "\"x\"");
  EXPECT_EQ(header_value({{"ETag", "upper"}, {"etag", "exact"}}, {"etag"}), "exact");
  EXPECT_EQ(header_value({{"x-zib-etag", "second"}}, {"etag", "x-zib-etag"}), "second");
  EXPECT_EQ(header_value({{"etags", "no"}}, {"etag"}), std::nullopt);
}

}  // namespace
}  // namespace zib::jovzib::handler
