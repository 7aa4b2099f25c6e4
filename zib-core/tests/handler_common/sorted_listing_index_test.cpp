/*
 * Fills an index with keys in arbitrary order, seals it and reads it back by position. Reading
 * must give the keys in byte order, each once, with the tag and numbers of its first addition. A
 * small set pins the order and the handling of repeats; a large one checks that both hold at
 * volume.
 */
#include "handler_common/sorted_listing_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib::handler_common {
namespace {

// The first number is enough to tell which `add` call a row came from.
struct IndexRow {
  std::string key;
  std::string tag;
  std::uint64_t first_number;
  bool operator==(const IndexRow&) const = default;
};

std::vector<IndexRow> rows(const SortedListingIndex& index) {
  std::vector<IndexRow> out;
  for (std::size_t i = 0; i < index.size(); ++i) {
    const ListingEntry entry = index.at(i);
    out.push_back(IndexRow{std::string(entry.key), std::string(entry.tag), entry.numbers[0]});
  }
  return out;
}

// Keys in any order, with repeats, bytes that are not UTF-8, an empty tag,
// and enough of them to fill several blocks.
TEST(SortedListingIndex, ReadsBackByKeyBytesWithTheFirstOfARepeat) {
  SortedListingIndex index;
  EXPECT_TRUE(index.empty());
  index.add("tree/b.txt", "etag-b", {2, 20, 200});
  index.add(std::string("tree/\xff\xfe"), "", {3, 30, 300});
  index.add("tree/a/x", "etag-x", {1, 10, 100});
  index.add("tree/b.txt", "etag-b-again", {9, 90, 900});
  index.add("tree/a.txt", "etag-a", {4, 40, 400});
  index.seal();
  // `.` is 0x2e and `/` is 0x2f, so `tree/a.txt` precedes `tree/a/x`. The 0xff key comes last only
  // if bytes compare as unsigned.
  EXPECT_EQ(rows(index), (std::vector<IndexRow>{{"tree/a.txt", "etag-a", 4},
                                           {"tree/a/x", "etag-x", 1},
                                           {"tree/b.txt", "etag-b", 2},
                                           {std::string("tree/\xff\xfe"), "", 3}}));
  EXPECT_EQ(index.at(2).numbers, (std::array<std::uint64_t, 3>{2, 20, 200}));

  SortedListingIndex large;
  const std::string tag(64, 't');
  // Added from highest to lowest, so nothing arrives in order. Starting at 100000 gives every key
  // six digits, which makes byte order equal numeric order and entry `i` carry number `i`.
  for (int i = 49999; i >= 0; --i) large.add("d/" + std::to_string(100000 + i), tag, {static_cast<std::uint64_t>(i), 0, 0});
  large.seal();
  ASSERT_EQ(large.size(), 50000u);
  for (std::size_t i = 0; i < large.size(); ++i) {
    ASSERT_EQ(large.at(i).key, "d/" + std::to_string(100000 + i));
    ASSERT_EQ(large.at(i).tag, tag);
    ASSERT_EQ(large.at(i).numbers[0], i);
  }
}

}  // namespace
}  // namespace zib::handler_common
