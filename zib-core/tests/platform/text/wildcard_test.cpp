#include "platform/text/wildcard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib::platform {
namespace {

// The drive's paths: only "*" is a wildcard.
constexpr WildcardRules kStarOnly{.question_mark_matches_one_byte = false,
                                  .star_meets_star_literally = false};
// The object sets' keys: "?" is one byte, and a "*" meets a "*" literally first.
constexpr WildcardRules kStarAndQuestionMark{.question_mark_matches_one_byte = true,
                                             .star_meets_star_literally = true};

TEST(Wildcard, BothRulesTable) {
  struct Case {
    std::string pattern, text;
    bool star_only, star_and_question_mark;
  };
  const std::vector<Case> cases = {
      // Plain patterns match anywhere; the empty pattern matches everything.
      {"log", "a/catalog/x", true, true},
      {"", "anything", true, true},
      {"", "", true, true},
      {"abc", "ab", false, false},
      {"abc", "ABC", false, false},
      // Wildcard patterns match the whole text, byte for byte.
      {"*", "anything", true, true},
      {"*", "", true, true},
      {"*.log", "a/b/x.log", true, true},
      {"*.log", "x.log.1", false, false},
      {"*.txt", "a/b.TXT", false, false},
      {"a*", "ba", false, false},
      {"A*", "a", false, false},
      {"a*b*c", "aXbYc", true, true},
      {"a*c*", "abc", true, true},
      {"a*b", "ab", true, true},
      {"a*b", "abc", false, false},
      {"*a*", "xax", true, true},
      {"a**b", "ab", true, true},
      {"a*a", "a", false, false},
      // "?" is one byte under one rule and itself under the other.
      {"?", "", false, false},
      {"a?c", "abc", false, true},
      {"a?c", "a?c", true, true},
      {"a?c", "xa?cx", true, false},
      {"*.?", "x.y", false, true},
      {"*.?", "x.?", true, true},
      {"?*a", "*ba", false, true},
      // A "*" facing a "*" of the text.
      {"*a", "*ba", true, false},
      {"*.txt", "a*b.txt", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcard_matches(c.pattern, c.text, kStarOnly), c.star_only)
        << "star only: " << c.pattern << " ~ " << c.text;
    EXPECT_EQ(wildcard_matches(c.pattern, c.text, kStarAndQuestionMark), c.star_and_question_mark)
        << "star and question mark: " << c.pattern << " ~ " << c.text;
  }
}

}  // namespace
}  // namespace zib::platform
