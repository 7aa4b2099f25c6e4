/*
 * Checks the size and time filters of a file search, first as parsed text and then applied to
 * listed entries. A leading plus sets a lower bound and a minus an upper one, and ages are
 * measured against a time passed in, so the results don't depend on the clock.
 */
#include "kelmor/src/handler/listing/find_filters.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/listed_file_fixture.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;
using testing::listed;

TEST(FindFilters, SizeAndTime) {
  EXPECT_EQ(parse_size_filter("+1KB")->comparison, SizeFilter::Comparison::AtLeast);
  EXPECT_TRUE(find_entry_matches(listed("a", 1024), {}, *parse_size_filter("+1KB"), {}, 0));
  EXPECT_TRUE(find_entry_matches(listed("a", 1024), {}, *parse_size_filter("1kib"), {}, 0));
  EXPECT_FALSE(find_entry_matches(listed("a", 1025), {}, *parse_size_filter("-1k"), {}, 0));
  // A negative listed size counts as zero.
  EXPECT_TRUE(find_entry_matches(listed("a", -5), {}, *parse_size_filter("0"), {}, 0));
  EXPECT_EQ(failure_of(parse_size_filter("+1XB")),
            "invalid --size filter '+1XB': expected [+|-]<number>[B|KB|MB|GB|TB]");

  // A bare number is in seconds, so 7 gives 7,000 ms, and two hours give 2 * 3,600,000 ms.
  EXPECT_EQ(parse_mtime_filter("7")->age_ms, 7000u);
  EXPECT_EQ(parse_mtime_filter("2 hours")->age_ms, 7'200'000u);
  EXPECT_EQ(failure_of(parse_mtime_filter("7w")),
            "invalid --mtime filter '7w': expected [+|-]<number>[s|m|h|d] or <number>[s|m|h|d]");
  EXPECT_FALSE(parse_mtime_filter("-d"));

  const std::int64_t day = 86'400'000;
  const std::int64_t now = 100 * day;
  const auto last7 = *parse_mtime_filter("-7d");
  const auto over7 = *parse_mtime_filter("+7d");
  const auto exactly7 = *parse_mtime_filter("7d");
  EXPECT_TRUE(find_entry_matches(listed("a", 0, now - 2 * day), {}, {}, last7, now));
  EXPECT_FALSE(find_entry_matches(listed("a", 0, now - 8 * day), {}, {}, last7, now));
  EXPECT_TRUE(find_entry_matches(listed("a", 0, now - 8 * day), {}, {}, over7, now));
  // One millisecond past seven days still counts as seven days old; eight days does not.
  EXPECT_TRUE(find_entry_matches(listed("a", 0, now - 7 * day - 1), {}, {}, exactly7, now));
  EXPECT_FALSE(find_entry_matches(listed("a", 0, now - 8 * day), {}, {}, exactly7, now));
  // Taken literally, time 0 would be 100 days old and pass +7d. It is refused, so an entry without
  // a real time doesn't match as very old.
  EXPECT_FALSE(find_entry_matches(listed("a", 0, 0), {}, {}, over7, now));
  EXPECT_TRUE(find_entry_matches(listed("docs/report.pdf"), std::string("report"), {}, {}, now));
}

}  // namespace
}  // namespace zib::kelmor::handler
