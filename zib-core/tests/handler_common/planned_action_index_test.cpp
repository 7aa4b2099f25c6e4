/*
 * Checks how results are matched to planned actions. An action is reduced to a digest of
 * operation, source and optional destination, and the index maps each digest to the ids planned
 * for it. Results then take ids one at a time, and what is left counts as untaken.
 */
#include "handler_common/planned_action_index.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::handler_common {
namespace {

TEST(PlannedActionIndex, DigestTellsFieldsApartByteForByte) {
  // The explicit length is needed: without it the string would end at the NUL byte and the test
  // would lose its point.
  const std::string latin1_key("caf\xe9/\xff\x00x", 8);  // not UTF-8, with a NUL byte
  const auto base = planned_action_digest("upload", latin1_key, "zib://b/k");
  EXPECT_EQ(base, planned_action_digest("upload", latin1_key, "zib://b/k"));
  // Each entry changes one thing. Moving the "d" from "upload" to the source leaves the joined
  // bytes the same, so the digest must also cover where each field ends.
  const struct {
    std::string_view operation;
    std::string source;
    std::optional<std::string_view> destination;
  } others[] = {
      {"upload", std::string("caf\xe9/\xff\x00y", 8), "zib://b/k"},  // one byte differs after the NUL
      {"upload", std::string("caf\xe9/\xff", 6), "zib://b/k"},        // cut at the NUL
      {"upload", latin1_key, std::nullopt},                           // no destination
      {"upload", latin1_key, ""},                                     // an empty one
      {"uploa", "d" + latin1_key, "zib://b/k"},                        // a byte moved across fields
      {"download", latin1_key, "zib://b/k"},
  };
  for (const auto& other : others) {
    EXPECT_NE(base, planned_action_digest(other.operation, other.source, other.destination)) << other.source;
  }
}

TEST(PlannedActionIndex, EachResultTakesTheLowestFreeIdOfItsAction) {
  PlannedActionIndex index;
  const auto copy_a = planned_action_digest("copy", "a", "b");
  const auto copy_c = planned_action_digest("copy", "c", "d");
  // Ids are added out of order on purpose: copy_a gets 3 and then 1, yet the first take must
  // return 1.
  index.add(copy_a, 3);
  index.add(copy_c, 2);
  index.add(copy_a, 1);  // the same step planned twice
  EXPECT_EQ(index.size(), 3u);
  EXPECT_EQ(index.next_free_id(), 4u);
  EXPECT_EQ(index.take(copy_a), 1u);
  EXPECT_EQ(index.take(copy_a), 3u);
  // With both ids used up, a third result for the same action finds none, just like an action that
  // was never planned.
  EXPECT_EQ(index.take(copy_a), std::nullopt);
  EXPECT_EQ(index.take(planned_action_digest("copy", "x", "y")), std::nullopt);
  EXPECT_EQ(index.untaken(), 1u);

  index.add(copy_a, 7);  // added after results came in: the taken stay taken
  EXPECT_EQ(index.take(copy_a), 7u);
  EXPECT_EQ(index.take(copy_c), 2u);
  EXPECT_EQ(index.untaken(), 0u);
  // The next id follows the highest ever added, 7, and does not fill the gap at 4 or reuse taken
  // ids.
  EXPECT_EQ(index.next_free_id(), 8u);
}

TEST(PlannedActionIndex, NextFreeIdSaturatesAtTheTop) {
  PlannedActionIndex index;
  EXPECT_EQ(index.next_free_id(), 1u);
  // One past UINT64_MAX would wrap to 0, so the value stays at the maximum, and the smaller id
  // added next must not lower it.
  index.add(planned_action_digest("copy", "a", std::nullopt), UINT64_MAX);
  index.add(planned_action_digest("copy", "b", std::nullopt), 5);
  EXPECT_EQ(index.next_free_id(), UINT64_MAX);
}

}  // namespace
}  // namespace zib::handler_common
