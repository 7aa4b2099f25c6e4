/*
 * Checks that push_capability_hits turns matches into search hits, appended in match order behind
 * the group hits a list already holds.
 */
#include "zib/src/registry/name_helpers.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::registry {
namespace {

TEST(PushCapabilityHits, AppendsOneHitPerMatchAfterTheGroups) {
  const auto row = [](std::string command) {
    CapabilityRow out;
    out.command = std::move(command);
    return out;
  };
  // The matches hold pointers to these rows, so the rows are named locals that outlive them. The
  // empty command shows that such a row still yields a hit, at index 3.
  const CapabilityRow first = row("jov-zib cp");
  const CapabilityRow empty = row("");
  const CapabilityRow third = row("jov-zib bucket list");
  const CapabilityMatch matches[] = {
      {&first, 2.5, "command"}, {&empty, 1.0, "description"}, {&third, 0.5, "api"}};
  std::vector<CapabilitySearchHit> hits = {{"group", "high_level", 3.0, "name"},
                                           {"group", "core", 2.0, "name"}};
  push_capability_hits(matches, hits);
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[1].kind, "group");
  EXPECT_EQ(hits[2].kind, "capability");
  EXPECT_EQ(hits[2].command, "jov-zib cp");
  EXPECT_EQ(hits[2].score, 2.5);
  EXPECT_EQ(hits[2].matched_field, "command");
  EXPECT_EQ(hits[3].command, "");
  EXPECT_EQ(hits[4].command, "jov-zib bucket list");
  EXPECT_EQ(hits[4].matched_field, "api");

  // An empty span of matches adds nothing: two groups and three capabilities remain.
  push_capability_hits({}, hits);
  EXPECT_EQ(hits.size(), 5u);
}

}  // namespace
}  // namespace zib::jovzib::registry
