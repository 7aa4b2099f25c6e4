/*
 * Covers the check that an HTTP answer matches the byte range asked for. Two parsers read the
 * request's Range value and the answer's Content-Range value, giving nothing for input they
 * refuse. get_answer_mismatch then weighs the request against status, Content-Range and length,
 * and returns a reason on a mismatch or nothing when the answer is accepted.
 */
#include "content_range/content_range.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zib::handler_common {
namespace {

TEST(ContentRange, ReadsTheThreeRangeFormsAndRefusesTheRest) {
  const auto closed = parse_range_header("bytes=0-5");
  ASSERT_TRUE(closed);
  // Both ends are inclusive, so this range is six bytes long. An open range leaves last empty, and
  // a suffix range leaves first empty and sets suffix instead.
  EXPECT_EQ(closed->first, 0u);
  EXPECT_EQ(closed->last, 5u);
  const auto open = parse_range_header("bytes=7-");
  ASSERT_TRUE(open);
  EXPECT_EQ(open->first, 7u);
  EXPECT_FALSE(open->last);
  const auto suffix = parse_range_header("bytes=-3");
  ASSERT_TRUE(suffix);
  EXPECT_FALSE(suffix->first);
  EXPECT_EQ(suffix->suffix, 3u);
  // Refused are a reversed range, a list of ranges, another unit, a suffix of zero bytes, missing
  // or non-numeric bounds, and a bound that does not fit in 64 bits.
  for (const char* bad : {"bytes=5-2", "bytes=0-5,7-9", "items=0-5", "bytes=-0", "bytes=a-5", "bytes=-",
                          "bytes=0-99999999999999999999"}) {
    EXPECT_FALSE(parse_range_header(bad)) << bad;
  }
}

TEST(ContentRange, ReadsAnAnsweredRangeOnlyWhenItIsConsistent) {
  const auto known = parse_content_range("bytes 100-105/200");
  ASSERT_TRUE(known);
  EXPECT_EQ(known->first, 100u);
  EXPECT_EQ(known->last, 105u);
  EXPECT_EQ(known->total, 200u);
  // A "*" total means the size is not known. The window itself is still usable, so the parse
  // succeeds with total left empty.
  const auto unknown = parse_content_range("bytes 0-5/*");
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(unknown->total);
  for (const char* bad : {"bytes 5-2/10", "bytes 0-10/10", "bytes */10", "bytes 0-5", "bytes 0-5/-1", "0-5/10",
                          "bytes 0-5/18446744073709551616"}) {
    EXPECT_FALSE(parse_content_range(bad)) << bad;
  }
}

// An empty asked stands for a request for the whole object; an empty content_range or
// content_length means that the answer did not state it.
struct Case {
  const char* name;
  std::optional<std::string> asked;
  int status;
  std::optional<std::string> content_range;
  std::optional<std::uint64_t> content_length;
  bool accepted;
};

TEST(ContentRange, HoldsEachAnswerToWhatItsRequestAsked) {
  // A window may be shorter than asked only where the object ends: 190-299 of 200 bytes becomes
  // 190-199, and 199 - 190 + 1 = 10 must equal the length. For 0-5, an answer of 0-3/200 is
  // refused because more bytes exist. A suffix of 2 from 10 bytes has to start at 10 - 2 = 8. A
  // 200 passes for a range only if the range covers the whole object, as 0-99 covers 10 bytes.
  const std::vector<Case> cases = {
      {"the asked window", "bytes=0-5", 206, "bytes 0-5/200", 6, true},
      {"another window", "bytes=0-5", 206, "bytes 100-105/200", 6, false},
      {"a shorter window", "bytes=0-5", 206, "bytes 0-3/200", 4, false},
      {"a window cut at the end of the object", "bytes=190-299", 206, "bytes 190-199/200", 10, true},
      {"a length unlike the window", "bytes=0-5", 206, "bytes 0-5/200", 10, false},
      {"an unknown total", "bytes=0-5", 206, "bytes 0-5/*", 6, true},
      {"an unknown total, another window", "bytes=0-5", 206, "bytes 1-6/*", 6, false},
      {"no Content-Range", "bytes=0-5", 206, std::nullopt, 6, false},
      {"a garbled Content-Range", "bytes=0-5", 206, "bytes 0-5/3", 6, false},
      {"an open end", "bytes=7-", 206, "bytes 7-9/10", 3, true},
      {"an open end cut short", "bytes=7-", 206, "bytes 7-8/10", 2, false},
      {"a suffix", "bytes=-2", 206, "bytes 8-9/10", 2, true},
      {"a suffix from the start", "bytes=-2", 206, "bytes 0-1/10", 2, false},
      {"the whole object for a range that covers it", "bytes=0-99", 200, std::nullopt, 10, true},
      {"the whole object for a part of it", "bytes=0-5", 200, std::nullopt, 200, false},
      {"a whole answer of unknown length", "bytes=0-5", 200, std::nullopt, std::nullopt, false},
      {"several ranges are not judged", "bytes=0-1,4-5", 206, std::nullopt, std::nullopt, true},
      {"a refusal is left to the status check", "bytes=0-5", 416, "bytes */3", std::nullopt, true},
      {"a whole object", std::nullopt, 200, std::nullopt, 200, true},
      {"a part for the whole object", std::nullopt, 206, "bytes 100-105/200", 6, false},
      {"a part without Content-Range for the whole object", std::nullopt, 206, std::nullopt, 6, false},
      {"a 200 that names a part", std::nullopt, 200, "bytes 0-5/200", 6, false},
      {"a 206 that covers the whole object", std::nullopt, 206, "bytes 0-199/200", 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mismatch = get_answer_mismatch(c.asked, {c.status, c.content_range, c.content_length});
    // An unexpected refusal prints its reason; an unexpected acceptance has none to print, hence
    // the empty fallback.
    EXPECT_EQ(!mismatch, c.accepted) << mismatch.value_or("");
  }
}

TEST(ContentRange, TheReasonNamesTheRequestAndTheAnswer) {
  // Only the two header values are looked for, so the wording around them can change freely.
  const auto mismatch = get_answer_mismatch(std::string("bytes=0-5"), {206, "bytes 100-105/200", 6});
  ASSERT_TRUE(mismatch);
  EXPECT_NE(mismatch->find("bytes=0-5"), std::string::npos) << *mismatch;
  EXPECT_NE(mismatch->find("bytes 100-105/200"), std::string::npos) << *mismatch;
}

}  // namespace
}  // namespace zib::handler_common
