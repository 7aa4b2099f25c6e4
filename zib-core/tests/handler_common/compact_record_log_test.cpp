/*
 * Checks an append-only log of records, each with a fixed number of optional texts and of unsigned
 * numbers, set when the log is made. Records are appended in order and read back through cursors,
 * each starting at the first record and keeping its own place. One test feeds texts chosen to
 * upset the sharing of common beginnings, the other bounds the memory used by a large tree of
 * paths.
 */
#include "handler_common/compact_record_log.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zib::handler_common {
namespace {

using Texts = std::vector<std::optional<std::string>>;

// The views point into the caller's texts, which outlive the append call.
void append(CompactRecordLog& log, const Texts& texts, std::vector<std::uint64_t> numbers) {
  std::vector<std::optional<std::string_view>> views(texts.begin(), texts.end());
  log.append(views, numbers);
}

TEST(CompactRecordLog, ReadsBackEveryByteInOrder) {
  const std::string latin1("d/caf\xe9\xff", 7);
  const std::string with_nul("d/a\0b", 5);
  // Each record is read against the one before it, so the order matters: longer, shorter,
  // unrelated and absent texts follow each other. The numbers include 127 and 128, either side of
  // the seven-bit limit, and the largest 64-bit value.
  const std::vector<std::pair<Texts, std::vector<std::uint64_t>>> records = {
      {{"/tree/d/a", "zib://b/p/d/a", std::nullopt}, {0, 1}},
      {{"/tree/d/ab", "zib://b/p/d/ab", ""}, {5, 0}},                      // grows the last text
      {{"/tree/d/", "zib://b/p/", "\"etag\""}, {UINT64_MAX, 127}},         // shorter than the last
      {{"/tree/" + latin1, "zib://b/p/" + latin1, std::nullopt}, {128, 1}},  // not UTF-8
      {{"/tree/" + with_nul, "zib://b/p/" + with_nul, "x"}, {300, 2}},     // a NUL inside
      {{"other", "", std::nullopt}, {0, 0}},                               // nothing shared
      {{std::nullopt, std::nullopt, std::nullopt}, {1, 1}},
      {{"other", "zib://b/p/d/a", "x"}, {2, 3}},                           // after absent texts
  };
  CompactRecordLog log(3, 2);
  for (const auto& [texts, numbers] : records) append(log, texts, numbers);
  EXPECT_EQ(log.size(), records.size());
  auto cursor = log.cursor();
  // One record object is reused for every read, so texts left from the previous record must be
  // overwritten, including by absent ones.
  CompactRecord record;
  for (const auto& [texts, numbers] : records) {
    ASSERT_TRUE(cursor.next(record));
    EXPECT_EQ(record.texts, texts);
    EXPECT_EQ(record.numbers, numbers);
  }
  EXPECT_FALSE(cursor.next(record));
  // A second cursor reads the same from the start.
  auto again = log.cursor();
  ASSERT_TRUE(again.next(record));
  EXPECT_EQ(record.texts, records.front().first);
}

TEST(CompactRecordLog, PathsOfOneTreeCostAFewBytesEachAcrossBlocks) {
  CompactRecordLog log(2, 1);
  constexpr int kCount = 300000;  // more than one block
  const std::string root = "/home/someone/a/rather/long/folder/name/of/the/tree/";
  for (int i = 0; i < kCount; ++i) {
    // Number 1234 becomes d1/f234, so neighbours differ mostly in their last digits.
    const std::string name = "d" + std::to_string(i / 1000) + "/f" + std::to_string(i % 1000);
    const std::string path = root + name;
    const std::string uri = "zib://bucket/prefix/" + name;
    const std::array<std::optional<std::string_view>, 2> texts{std::string_view(path), std::string_view(uri)};
    const std::array<std::uint64_t, 1> numbers{static_cast<std::uint64_t>(i)};
    log.append(texts, numbers);
  }
  // The two fixed beginnings alone take 52 and 20 bytes per record, so staying under 20 bytes in
  // all, or 6,000,000 for the whole log, is possible only if repeated beginnings are not stored
  // again.
  EXPECT_LT(log.byte_size(), std::uint64_t{kCount} * 20);
  auto cursor = log.cursor();
  CompactRecord record;
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(cursor.next(record));
    const std::string name = "d" + std::to_string(i / 1000) + "/f" + std::to_string(i % 1000);
    ASSERT_EQ(record.texts[0], root + name);
    ASSERT_EQ(record.texts[1], "zib://bucket/prefix/" + name);
    ASSERT_EQ(record.numbers[0], static_cast<std::uint64_t>(i));
  }
  EXPECT_FALSE(cursor.next(record));
}

}  // namespace
}  // namespace zib::handler_common
