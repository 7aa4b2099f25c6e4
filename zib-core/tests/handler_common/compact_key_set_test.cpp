#include "handler_common/compact_key_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zib::handler_common {
namespace {

std::vector<std::string> merged_keys(const CompactKeySet& set) {
  std::vector<std::string> keys;
  set.for_each([&](std::string_view key) { keys.emplace_back(key); });
  return keys;
}

// Keys that share heads, repeat, hold bytes that are not UTF-8 and field
// ends in odd places, kept whole and in pieces.
TEST(CompactKeySet, MergesAddedKeysInByteOrderWithoutRepeats) {
  for (const std::string_view field_ends : {std::string_view(), std::string_view("\t#")}) {
    SCOPED_TRACE(std::string(field_ends));
    CompactKeySet set({"upload\tb#1", "upload\ta/b#1", "upload\ta/b#1", std::string("upload\t\xff\x01#2")}, field_ends);
    EXPECT_FALSE(set.has_pending());
    EXPECT_EQ(set.merged_size(), 3u);
    EXPECT_TRUE(set.contains("upload\ta/b#1"));
    EXPECT_FALSE(set.contains("upload\ta/b#2"));

    const std::vector<std::string> added = {"upload\ta/a#1", "upload\tb#1", "upload\tz#1", std::string("a\0b", 3),
                                            "#\t#\t##x", "\t", "upload\ta\tb#c#d\te"};
    for (const auto& key : added) set.add(key);
    EXPECT_TRUE(set.has_pending());
    for (const auto& key : added) EXPECT_TRUE(set.contains(key)) << key;  // found before the merge too
    EXPECT_EQ(set.merged_size(), 3u);

    set.merge_pending();
    std::vector<std::string> expected = {"upload\ta/a#1", "upload\ta/b#1", "upload\tb#1", "upload\tz#1",
                                         std::string("a\0b", 3), std::string("upload\t\xff\x01#2"),
                                         "#\t#\t##x", "\t", "upload\ta\tb#c#d\te"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(merged_keys(set), expected);
    for (const auto& key : expected) EXPECT_TRUE(set.contains(key)) << key;
    EXPECT_FALSE(set.contains("upload\tc#1"));
  }
}

// Enough keys for the log to span blocks, which a merge frees as it goes.
TEST(CompactKeySet, ManyMergesKeepEveryKey) {
  CompactKeySet set;
  EXPECT_TRUE(merged_keys(set).empty());
  std::vector<std::string> expected;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 20000; ++i) {
      const std::string key = "download\tkelmor://i/s/tree/d" + std::to_string((i * 7 + round) % 20000) + "/f" +
                              std::to_string(round) + "#1:etag";
      set.add(key);
      expected.push_back(key);
    }
    set.merge_pending();
  }
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(merged_keys(set), expected);
  EXPECT_EQ(set.merged_size(), expected.size());
}

// With a version mark an added key replaces, when merged, the keys of its
// name with other versions; keys loaded together, keys without the mark
// and names that merely share a head stay.
TEST(CompactKeySet, AnAddedVersionReplacesTheOthersOfItsName) {
  CompactKeySet set({"up|a|d/a#1:10", "up|a|d/a#2:20", "up|b|d/b#1:10", "up|b|d/b#x#1:10", "plain"}, "|#", '#');
  EXPECT_EQ(set.merged_size(), 5u);
  set.add("up|a|d/a#3:30");
  set.add("up|b|d/b#1:10");  // the same key again
  set.add("plain");
  EXPECT_TRUE(set.contains("up|a|d/a#1:10"));  // until the merge
  set.merge_pending();
  EXPECT_EQ(merged_keys(set),
            (std::vector<std::string>{"plain", "up|a|d/a#3:30", "up|b|d/b#1:10", "up|b|d/b#x#1:10"}));
  EXPECT_EQ(set.merged_size(), 4u);
  for (const char* gone : {"up|a|d/a#1:10", "up|a|d/a#2:20"}) EXPECT_FALSE(set.contains(gone)) << gone;
  for (const char* kept : {"up|a|d/a#3:30", "up|b|d/b#1:10", "up|b|d/b#x#1:10", "plain"})
    EXPECT_TRUE(set.contains(kept)) << kept;

  // Without a mark every version stays.
  CompactKeySet unmarked({"up|a|d/a#1:10"}, "|#");
  unmarked.add("up|a|d/a#3:30");
  unmarked.merge_pending();
  EXPECT_EQ(unmarked.merged_size(), 2u);
}

}  // namespace
}  // namespace zib::handler_common
