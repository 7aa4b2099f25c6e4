/*
 * Checks the guard against listings that never end. A PageMarkers object lives as long as one
 * listing and remembers the markers it was told to follow. A marker seen before is refused with an
 * error that names it.
 */
#include "handler_common/page_markers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::handler_common {
namespace {

// A, B, A is a cycle of two pages. Comparing only with the previous marker would miss it, so the
// whole history has to be kept.
TEST(PageMarkers, AMarkerSeenBeforeInTheListingEndsIt) {
  PageMarkers markers("truncated ListObjects JSON response");
  EXPECT_TRUE(markers.follow("A").has_value());
  EXPECT_TRUE(markers.follow("B").has_value());
  const auto cycled = markers.follow("A");
  ASSERT_FALSE(cycled.has_value());
  EXPECT_EQ(agent::cli_error_exit_code(cycled.error()), 6);
  EXPECT_EQ(*cycled.error().text(),
            "truncated ListObjects JSON response repeated a marker it gave before (A); the listing would never end");
}

// An absent second part differs from an empty one. The key "k;" guards against joining the two
// parts with a separator that may occur inside them. The final repeat is found although other
// pairs came in between.
TEST(PageMarkers, MarkerPairsDifferByEachPartAndByAbsence) {
  PageMarkers markers("truncated ListObjectVersions response");
  EXPECT_TRUE(markers.follow(std::string("k"), std::string("v1")).has_value());
  EXPECT_TRUE(markers.follow(std::string("k"), std::string("v2")).has_value());
  EXPECT_TRUE(markers.follow(std::string("k"), std::nullopt).has_value());
  EXPECT_TRUE(markers.follow(std::string("k"), std::string()).has_value());
  EXPECT_TRUE(markers.follow(std::string("k;"), std::string("v1")).has_value());
  EXPECT_FALSE(markers.follow(std::string("k"), std::string("v2")).has_value());
}

TEST(PageMarkers, ALongMarkerIsShownCut) {
  PageMarkers markers("listing");
  const std::string marker(5000, 'm');
  // The first use is accepted whatever its length; only the repeat builds a message, and that must
  // cut the marker.
  ASSERT_TRUE(markers.follow(marker).has_value());
  const auto repeated = markers.follow(marker);
  ASSERT_FALSE(repeated.has_value());
  EXPECT_LT(repeated.error().text()->size(), 300u);
}

}  // namespace
}  // namespace zib::handler_common
