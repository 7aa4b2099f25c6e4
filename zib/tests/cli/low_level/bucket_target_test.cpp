/*
 * Checks how a bucket given on the command line is reduced to a usable value, and how the two ways
 * of giving one are combined. Three parsers each turn raw text into either the kept text or a
 * refusal message, and one table-driven helper runs them all. The positional and flag parsers
 * yield a bare bucket name, while the object list parser keeps the whole target. BucketTarget then
 * takes the positional and the flag value and resolves them to one name or an error.
 */
#include "zib/src/cli/low_level/bucket_target.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::cli {
namespace {

// `accepted` decides whether `expected` is compared with the value or with the error. Messages are
// compared whole, so a change of wording has to be made here too.
struct CheckCase {
  std::string raw;
  std::string expected;  // the kept text, or the refusal message
  bool accepted;
};

// A wrong outcome ends the whole table, because ASSERT returns from this helper; a wrong text only
// records a failure and goes on to the next case.
void expect_check(platform::Expected<std::string, std::string> (*check)(std::string_view),
                  const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) {
    auto result = check(c.raw);
    if (c.accepted) {
      ASSERT_TRUE(result) << c.raw << ": " << result.error();
      EXPECT_EQ(*result, c.expected) << c.raw;
    } else {
      ASSERT_FALSE(result) << c.raw;
      EXPECT_EQ(result.error(), c.expected) << c.raw;
    }
  }
}

// Outer blanks and one closing slash are dropped, but a second slash counts as a path. Inner
// blanks stay, and the scheme must be in lower case.
TEST(BucketUriValue, KeepsTheBucketSegmentAndRefusesEverythingElse) {
  const std::string flag_style =
      "positional targets must use zib://bucket; use --bucket <bucket> for flag style";
  expect_check(
      &parse_bucket_uri_value,
      {
          {"zib://photos", "photos", true},
          {"zib://photos/", "photos", true},
          {"  zib://photos/ \t", "photos", true},
          {"zib://my photos", "my photos", true},
          {"zib://photos/2024/a.jpg",
           "invalid bucket URI 'zib://photos/2024/a.jpg': expected zib://bucket; pass "
           "object/prefix parameters separately",
           false},
          {"zib://photos//",
           "invalid bucket URI 'zib://photos//': expected zib://bucket; pass "
           "object/prefix parameters separately",
           false},
          {"photos", "invalid bucket URI 'photos': " + flag_style, false},
          {"ZIB://photos", "invalid bucket URI 'ZIB://photos': " + flag_style, false},
          {"", "invalid bucket URI '': " + flag_style, false},
          {"zib://", "invalid bucket URI 'zib://': missing bucket name in zib://bucket", false},
          {"zib:///photos",
           "invalid bucket URI 'zib:///photos': missing bucket name in zib://bucket", false},
      });
}

// Blanks alone are refused like empty text. The message quotes the flag as typed, so ' a/b ' keeps
// its outer blanks.
TEST(BucketFlagValue, TrimsAndRefusesPathsAndBlanks) {
  expect_check(&parse_bucket_flag_value,
               {
                   {" photos ", "photos", true},
                   {"", "bucket name cannot be empty", false},
                   {"   ", "bucket name cannot be empty", false},
                   {" a/b ",
                    "invalid bucket flag ' a/b ': --bucket expects a bucket name only; use "
                    "positional zib://bucket for URI style",
                    false},
                   {"zib://photos",
                    "invalid bucket flag 'zib://photos': --bucket expects a bucket name only; use "
                    "positional zib://bucket for URI style",
                    false},
               });
}

// Scheme, prefix and closing slash all survive; only the outer blanks go.
TEST(ObjectListUriValue, KeepsTheWholeTrimmedTarget) {
  expect_check(
      &parse_object_list_uri_value,
      {
          {" zib://photos/2024/ ", "zib://photos/2024/", true},
          {"zib://",
           "invalid object list URI 'zib://': missing bucket name in zib://bucket[/prefix]", false},
          {"photos/2024",
           "invalid object list URI 'photos/2024': positional targets must use "
           "zib://bucket[/prefix]; use --bucket <bucket> --prefix <prefix> for flag style",
           false},
      });
}

// Giving both forms is fine when the names are equal. The comparison respects case, so 'Photos'
// and 'photos' conflict.
TEST(BucketTargetRequire, ResolvesOneNameOrExplainsWhyNot) {
  EXPECT_EQ(*BucketTarget({"photos", std::nullopt}).require(), "photos");
  EXPECT_EQ(*BucketTarget({std::nullopt, "photos"}).require(), "photos");
  EXPECT_EQ(*BucketTarget({"photos", "photos"}).require(), "photos");

  auto none = BucketTarget{}.require();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().variant(), agent::CliErrorVariant::ValidationError);
  EXPECT_EQ(*none.error().text(),
            "bucket name is required (provide zib://bucket or --bucket NAME)");
  auto differ = BucketTarget({"Photos", "photos"}).require();
  ASSERT_FALSE(differ);
  EXPECT_EQ(*differ.error().text(), "conflicting bucket: positional 'Photos' vs --bucket 'photos'");
}

}  // namespace
}  // namespace zib::jovzib::cli
