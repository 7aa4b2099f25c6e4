/*
 * Checks how the text of a size is sorted into three kinds: a usable byte count, a whole number
 * that cannot be one, or no number.
 */
#include "content_range/announced_length.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zib::handler_common {
namespace {

TEST(AnnouncedLength, ASizeIsAByteCountAFileCanHaveOrAWholeNumberRefusedOrNoNumber) {
  using Kind = AnnouncedLength::Kind;
  struct Case {
    std::string text;
    Kind kind;
    std::uint64_t count;
  };
  // The largest count is 9223372036854775807, the signed 64-bit maximum; one more is Impossible.
  // Digits past the 64-bit range still count as a whole number, but the full text must be scanned
  // before deciding: a trailing x after an overflowing number makes it NotANumber. "-0" is simply
  // zero.
  const std::vector<Case> cases = {
      {"0", Kind::Count, 0},
      {"+12", Kind::Count, 12},
      {"-0", Kind::Count, 0},
      {"9223372036854775807", Kind::Count, 9223372036854775807u},
      {"9223372036854775808", Kind::Impossible, 0},
      {"18446744073709551615", Kind::Impossible, 0},
      {"18446744073709551616", Kind::Impossible, 0},
      {"100000000000000000000000000000", Kind::Impossible, 0},
      {"-5", Kind::Impossible, 0},
      {"-18446744073709551616", Kind::Impossible, 0},
      {"", Kind::NotANumber, 0},
      {"+", Kind::NotANumber, 0},
      {"-", Kind::NotANumber, 0},
      {"12a", Kind::NotANumber, 0},
      {"1 2", Kind::NotANumber, 0},
      {"+-1", Kind::NotANumber, 0},
      {"18446744073709551616x", Kind::NotANumber, 0},
  };
  for (const Case& c : cases) {
    const AnnouncedLength read = read_announced_length(c.text);
    EXPECT_EQ(read.kind, c.kind) << c.text;
    // For the two refused kinds count must be 0, so no partly read value leaks out.
    EXPECT_EQ(read.count, c.count) << c.text;
  }
}

}  // namespace
}  // namespace zib::handler_common
