/*
 * Checks how a typed target is split into bucket and key, how a plain bucket name is read, and how
 * a refusal becomes a message. The tests are tables: a row gives a text, the rule to read it
 * under, and either the value or the fault to expect. The same text appears under several rules to
 * show that the rule decides the outcome.
 */
#include "zib/src/cli/low_level/zib_target.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib {
namespace {

// Fields left out of the braces keep their defaults, so this is the default rule and the four
// below change one setting each.
constexpr TargetRule kOptionalKey{};
constexpr TargetRule kRequiredKey{.key = KeyRule::Required};
constexpr TargetRule kBucketOnly{.key = KeyRule::Refused};
constexpr TargetRule kTrimmed{.trim_blanks = true};
constexpr TargetRule kRepeatedScheme{.skip_repeated_scheme = true};

// A row sets exactly one of the two optionals. The loop branches on expected and reads fault when
// it is empty, so a row with neither would dereference an empty optional.
struct ReadCase {
  std::string text;
  TargetRule rule;
  std::optional<ZibUri> expected;      // set when the text is read
  std::optional<TargetFault> fault;    // set when it is refused
};

// Labels a failure with the text and its rule. The key rule prints as its number and the two
// switches as 0 or 1.
std::string zib_target_case_name(const ReadCase& c) {
  return "'" + c.text + "' key=" + std::to_string(static_cast<int>(c.rule.key)) +
         " trim=" + std::to_string(c.rule.trim_blanks) + " repeat=" + std::to_string(c.rule.skip_repeated_scheme);
}

TEST(ReadZibTarget, EachRuleReadsOrRefusesTheSameTextsItsCommandsDo) {
  using std::nullopt;
  const std::vector<ReadCase> cases = {
      // The split: bucket before the first "/", the rest the key, kept as written.
      {"zib://b/k", kOptionalKey, ZibUri{"b", "k"}, nullopt},
      {"zib://b/a//c/", kRequiredKey, ZibUri{"b", "a//c/"}, nullopt},
      {"zib:// b/ k", kOptionalKey, ZibUri{" b", " k"}, nullopt},
      {"zib://b", kOptionalKey, ZibUri{"b", nullopt}, nullopt},
      // A trailing "/" alone is no key.
      {"zib://b/", kOptionalKey, ZibUri{"b", nullopt}, nullopt},
      {"zib://b/", kBucketOnly, ZibUri{"b", nullopt}, nullopt},
      {"zib://b/", kRequiredKey, nullopt, TargetFault::MissingKey},
      {"zib://b", kRequiredKey, nullopt, TargetFault::MissingKey},
      {"zib://b//", kBucketOnly, nullopt, TargetFault::KeyGiven},
      {"zib://b/x", kBucketOnly, nullopt, TargetFault::KeyGiven},
      // No bucket, or no scheme (compared byte for byte).
      {"zib://", kOptionalKey, nullopt, TargetFault::MissingBucket},
      {"zib:///k", kRequiredKey, nullopt, TargetFault::MissingBucket},
      {"ZIB://b/k", kOptionalKey, nullopt, TargetFault::NotZibUri},
      {"zib:/b/k", kOptionalKey, nullopt, TargetFault::NotZibUri},
      {"b/k", kOptionalKey, nullopt, TargetFault::NotZibUri},
      {"", kOptionalKey, nullopt, TargetFault::NotZibUri},
      // Blanks around the text count only when the rule trims them.
      {" zib://b/ ", kTrimmed, ZibUri{"b", nullopt}, nullopt},
      {"\u3000zib://b/k\t", kTrimmed, ZibUri{"b", "k"}, nullopt},
      {" zib://b/k", kOptionalKey, nullopt, TargetFault::NotZibUri},
      // Repeated schemes are skipped only when the rule says so.
      {"zib://zib://b/k", kRepeatedScheme, ZibUri{"b", "k"}, nullopt},
      {"zib://zib://b/k", kOptionalKey, ZibUri{"zib:", "/b/k"}, nullopt},
      {"zib://zib://", kRepeatedScheme, nullopt, TargetFault::MissingBucket},
  };
  for (const ReadCase& c : cases) {
    const auto read = read_zib_target(c.text, c.rule);
    if (c.expected) {
      // Fatal, since the next line reads a value that exists only on success.
      ASSERT_TRUE(read) << zib_target_case_name(c);
      EXPECT_EQ(*read, *c.expected) << zib_target_case_name(c);
    } else {
      ASSERT_FALSE(read) << zib_target_case_name(c);
      EXPECT_EQ(read.error(), *c.fault) << zib_target_case_name(c);
    }
  }
}

TEST(ReadZibTarget, FaultMessagesQuoteTheTextAsTyped) {
  // The braces are replaced by the text exactly as given, blanks included. The key_given text has
  // no placeholder, so it comes back unchanged.
  constexpr TargetMessages kMessages{.not_zib_uri = "no scheme in '{}'",
                                     .missing_bucket = "no bucket in '{}'",
                                     .missing_key = "no key in '{}'",
                                     .key_given = "a key, but a bucket was wanted"};
  EXPECT_EQ(target_fault_message(TargetFault::NotZibUri, kMessages, " b "), "no scheme in ' b '");
  EXPECT_EQ(target_fault_message(TargetFault::MissingBucket, kMessages, "zib://"), "no bucket in 'zib://'");
  EXPECT_EQ(target_fault_message(TargetFault::MissingKey, kMessages, "zib://b"), "no key in 'zib://b'");
  EXPECT_EQ(target_fault_message(TargetFault::KeyGiven, kMessages, "zib://b/k"), "a key, but a bucket was wanted");
}

TEST(ReadBucketName, BareNamesOnly) {
  struct NameCase {
    std::string text;
    bool trim;
    std::optional<std::string> expected;
    std::optional<BucketNameFault> fault;
  };
  const std::vector<NameCase> cases = {
      {"photos", false, "photos", std::nullopt},
      {" photos ", false, " photos ", std::nullopt},
      {" photos ", true, "photos", std::nullopt},
      {"", false, std::nullopt, BucketNameFault::Blank},
      {"  ", true, std::nullopt, BucketNameFault::Blank},
      {"\u00a0", false, std::nullopt, BucketNameFault::Blank},
      {"zib://b", false, std::nullopt, BucketNameFault::ZibUri},
      {" zib://b", true, std::nullopt, BucketNameFault::ZibUri},
      {" zib://b", false, std::nullopt, BucketNameFault::HoldsSlash},
      {"a/b", true, std::nullopt, BucketNameFault::HoldsSlash},
  };
  for (const NameCase& c : cases) {
    const auto name = read_bucket_name(c.text, c.trim);
    if (c.expected) {
      ASSERT_TRUE(name) << "'" << c.text << "'";
      EXPECT_EQ(*name, *c.expected);
    } else {
      ASSERT_FALSE(name) << "'" << c.text << "'";
      EXPECT_EQ(name.error(), *c.fault) << "'" << c.text << "'";
    }
  }
}

}  // namespace
}  // namespace zib::jovzib
