/*
 * Tables of inputs pin down two functions: the Jaro score of two code point strings, and the
 * lookup that picks the closest name from a list. Scores are written as fractions, so the expected
 * matches can be read from the table.
 */
#include "platform/cli/similarity.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zib::platform::cli {
namespace {

TEST(JaroSimilarity, KnownPairs) {
  struct Case {
    std::u32string a, b;
    double expected;
  };
  // The score averages matches/length of a, matches/length of b and the share of matches in order.
  // MARTHA and MARHTA match in all 6 letters with one swapped pair: (1 + 1 + 5/6) / 3 = 17/18.
  const std::vector<Case> cases = {
      {U"", U"", 1.0},
      {U"", U"a", 0.0},
      {U"a", U"", 0.0},
      {U"a", U"a", 1.0},
      {U"a", U"b", 0.0},
      {U"abc", U"xyz", 0.0},
      {U"MARTHA", U"MARHTA", 17.0 / 18.0},
      {U"DIXON", U"DICKSONX", (4.0 / 5.0 + 4.0 / 8.0 + 1.0) / 3.0},
      {U"CRATE", U"TRACE", (3.0 / 5.0 + 3.0 / 5.0 + 1.0) / 3.0},
      // Values outside ASCII compare as whole values.
      {U"gr\u00FC\u00DFe", U"gr\u00FCsse", (4.0 / 5.0 + 4.0 / 6.0 + 1.0) / 3.0},
      {U"\u65E5\u672C", U"\u65E5\u672C", 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(jaro_similarity(c.a, c.b), c.expected, 1e-12) << c.a.size() << "/" << c.b.size();
    // The score must not depend on argument order, even when the lengths differ.
    EXPECT_NEAR(jaro_similarity(c.b, c.a), c.expected, 1e-12);
  }
}

TEST(ClosestMatch, TheMostSimilarCandidateAboveTheThreshold) {
  const std::vector<std::string> names = {"upload", "download", "list", "\xC3\xA9t\xC3\xA9"};
  struct Case {
    std::string word;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"uplaod", "upload"},
      {"downlod", "download"},
      {"lsit", "list"},
      {"zzz", std::nullopt},
      {"", std::nullopt},
      {"\xC3\xA9t\xC3\xA8", "\xC3\xA9t\xC3\xA9"},  // bytes, not characters, are compared
  };
  for (const auto& c : cases) EXPECT_EQ(closest_match(c.word, names), c.expected) << c.word;
}

}  // namespace
}  // namespace zib::platform::cli
