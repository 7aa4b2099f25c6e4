// The capability search: equal, contained and similar fields, the two
// contained-score rules, several query words, and ranking.

#include "meta_kit/capability_search.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zib::meta_kit {
namespace {

// No match is turned into 0.0 so that one table can hold hits and misses. Where the difference
// between no score and a low score matters, the tests look at the optional itself.
double score_of(const SearchFields& fields, const std::string& query, ContainedScore rule) {
  const auto scored = score_search_fields(fields, query, rule);
  return scored ? scored->score : 0.0;
}

TEST(CapabilitySearch, EqualContainedAndSimilarFields) {
  struct Case {
    SearchFields fields;
    std::string query;
    double flat;
    double by_gap;
  };
  // Equal fields score 1.0 in any letter case. A contained query scores a flat 0.92, or 1 - 0.05 *
  // gap / (gap + 16) by length gap: "jov-kelmor sync" has 15 characters and "sync" 4, so the gap
  // is 11 and the score about 0.980. An empty query is contained in any non-empty field, but an
  // empty field never matches.
  const std::vector<Case> cases = {
      {{{"api", "list_files"}}, "LIST_FILES", 1.0, 1.0},
      {{{"command", "cp"}}, "cp", 1.0, 1.0},
      {{{"command", "jov-kelmor sync"}}, "sync", 0.92, 1.0 - 0.05 * 11.0 / 27.0},
      {{{"command", "x"}}, "", 0.92, 1.0 - 0.05 * 1.0 / 17.0},
      {{{"command", "xyz"}}, "ab", 0.0, 0.0},
      {{{"command", ""}}, "", 0.0, 0.0},
      {{}, "abc", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(score_of(c.fields, c.query, ContainedScore::Flat), c.flat) << c.query;
    EXPECT_DOUBLE_EQ(score_of(c.fields, c.query, ContainedScore::ByLengthGap), c.by_gap) << c.query;
  }
  // Jaro-Winkler of MARTHA and MARHTA; a field below the threshold never scores.
  EXPECT_NEAR(score_of({{"command", "marhta"}}, "martha", ContainedScore::Flat), 0.9611, 1e-4);
  // Three of the six letters match in place, a Jaro score of (3/6 + 3/6 + 3/3) / 3 = 2/3. That is
  // too low to count, and the result is empty instead of a small number.
  EXPECT_FALSE(score_search_fields({{"command", "martha"}}, "mxrxhx", ContainedScore::Flat));
}

TEST(CapabilitySearch, TheBestFieldAndItsLabel) {
  const SearchFields fields = {{"name", "cp"}, {"description", "cp files"}, {"api", "cp"}};
  auto exact = score_search_fields(fields, "CP", ContainedScore::ByLengthGap);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->score, 1.0);
  EXPECT_EQ(exact->label, "name") << "the first of equal fields wins";
  // The gap is 14 - 2 = 12, which gives 1 - 0.05 * 12 / 28, about 0.979. The penalty stays below
  // 0.05, so a contained match by length gap does not fall under 0.95.
  auto contained = score_search_fields({{"command", "x"}, {"description", "copy cp things"}}, "cp",
                                       ContainedScore::ByLengthGap);
  ASSERT_TRUE(contained);
  EXPECT_EQ(contained->label, "description");
  EXPECT_GE(contained->score, 0.95);
}

TEST(CapabilitySearch, SeveralWordsTakeTheLastOfTheBest) {
  const SearchFields fields = {{"command", "encrypt"}, {"api", "kms"}};
  // "encrypt" and "kms" both reach 1.0, on different fields, and the later word takes the label.
  // Among fields it is the first that wins a tie, so the two rules must not be mixed up. Words
  // without a match cost nothing.
  auto scored = score_search_words(fields, {"加密", "encrypt", "kms", "zzz"}, ContainedScore::ByLengthGap);
  ASSERT_TRUE(scored);
  EXPECT_EQ(scored->score, 1.0);
  EXPECT_EQ(scored->label, "api");
  EXPECT_FALSE(score_search_words(fields, {"加密"}, ContainedScore::Flat));
  EXPECT_FALSE(score_search_words(fields, {}, ContainedScore::Flat));
}

// This mode drops similarity, so "marhta" no longer answers to "martha", and it folds the case of
// ASCII letters alone: the two "tat" strings differ in one non-ASCII byte and do not match.
TEST(CapabilitySearch, AsciiContainedMatchesOnlyEqualOrHoldingFields) {
  const struct {
    SearchFields fields;
    std::string query;
    bool kept;
  } cases[] = {
      {{{"command", "zib LS"}}, "ls", true},
      {{{"command", "zib ls"}, {"name", "LS"}}, "Ls", true},
      {{{"command", "zib ls"}}, "", true},
      {{{"command", "marhta"}}, "martha", false},
      {{{"command", "\xc3\x89tat"}}, "\xc3\xa9tat", false},
      {{{"command", "kind"}}, "\xe2\x84\xaaind", false},
      {{{"command", ""}}, "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(score_search_fields(c.fields, c.query, ContainedScore::Flat, SearchMatch::AsciiContained).has_value(),
              c.kept)
        << c.query;
  }
  // The contained match comes first in the list, yet the equal field after it wins; field order
  // decides between equal scores only.
  auto equal = score_search_fields({{"command", "zib ls"}, {"name", "LS"}}, "ls", ContainedScore::Flat,
                                   SearchMatch::AsciiContained);
  ASSERT_TRUE(equal);
  EXPECT_EQ(equal->label, "name");
  EXPECT_EQ(equal->score, 1.0);
}

TEST(CapabilitySearch, RankingKeepsTheOrderOfEqualScores) {
  // Items 1 and 3 share 0.9 and must stay in that order behind 2 and 4, which calls for a stable
  // sort from high to low.
  std::vector<Scored<int>> rows = {{1, {0.9, ""}}, {2, {1.0, ""}}, {3, {0.9, ""}}, {4, {0.95, ""}}};
  rank_by_score(rows);
  std::vector<int> order;
  for (const auto& row : rows) order.push_back(row.item);
  EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

}  // namespace
}  // namespace zib::meta_kit
