/*
 * Pins the text forms of byte sizes. A plain size counts in powers of 1024 and gives no value when
 * malformed or too big; the --size filter adds a sign that picks the comparison and answers
 * malformed text with a message that quotes it.
 */
#include "zib/src/handler/targets/size_values.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

TEST(ParseSizeBytes, PowersOf1024AndNothingElse) {
  struct Case {
    std::string text;
    std::optional<std::uint64_t> bytes;
  };
  // The last two rows sit at the 64-bit limit: 16777216t is 2^24 times 2^40, which is 2^64 and one
  // too many, while 16777215t is 2^64 - 2^40 and fits.
  const std::vector<Case> cases = {
      {"20MB", 20971520},   {" 20 mb ", 20971520}, {"20mib", 20971520},
      {"20m", 20971520},    {"0", 0},              {"7b", 7},
      {"20 M B", std::nullopt}, {"1.5GB", std::nullopt}, {"-1KB", std::nullopt},
      {"MB", std::nullopt}, {"", std::nullopt},    {"16777216t", std::nullopt},
      {"16777215t", 18446742974197923840ull},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_size_bytes(c.text), c.bytes) << c.text;
}

TEST(ParseSizePredicate, SignChoosesTheComparison) {
  EXPECT_EQ(*parse_size_predicate("+1GB"), (SizePredicate{SizeComparison::Greater, 1073741824}));
  EXPECT_EQ(*parse_size_predicate("-100KB"), (SizePredicate{SizeComparison::Less, 102400}));
  EXPECT_EQ(*parse_size_predicate("5"), (SizePredicate{SizeComparison::None, 5}));
  for (const std::string& bad : std::vector<std::string>{"+", "+x"}) {
    const auto parsed = parse_size_predicate(bad);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(*parsed.error().text(),
              "invalid --size filter '" + bad + "': expected [+|-]<number>[B|KB|MB|GB|TB]");
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
