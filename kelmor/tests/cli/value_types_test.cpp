/*
 * Checks the text names of enumerated command-line values at two levels: the lookup templates
 * called directly, and whole command lines run through the parse_error helper. The direct tests
 * pin the order, spelling and some help texts of the tables. The command-line test then shows a
 * refused name reaching the user as an InvalidValue error that lists the accepted names in the
 * same order. The last test covers required_strings, which fetches parsed text by id and does not
 * compare it with those tables.
 */
#include "kelmor/src/cli/value_types.hpp"

#include <gtest/gtest.h>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseErrorKind;
using test_support::parse_error;

TEST(ValueTypes, NamesRoundTripInTableOrder) {
  // Comparing vectors makes the order part of the check, so reordering a table fails here even
  // when its names are unchanged.
  auto names = [](const auto& values) {
    std::vector<std::string> out;
    for (const auto& value : values) out.push_back(value.name);
    return out;
  };
  EXPECT_EQ(names(possible_values_of<OverwriteStrategy>()),
            (std::vector<std::string>{"force", "no-clobber", "newer"}));
  EXPECT_EQ(names(possible_values_of<ProgressGranularity>()),
            (std::vector<std::string>{"part", "byte"}));
  EXPECT_EQ(names(possible_values_of<RecursiveDeleteMode>()),
            (std::vector<std::string>{"bottom-up", "direct"}));
  EXPECT_EQ(names(possible_values_of<KelmorAuthMode>()),
            (std::vector<std::string>{"aksk", "oauth", "unified"}));
  EXPECT_EQ(names(possible_values_of<OwnerType>()), (std::vector<std::string>{"user", "group"}));

  EXPECT_EQ(value_from_name<OverwriteStrategy>("no-clobber"), OverwriteStrategy::NoClobber);
  EXPECT_EQ(value_name(RecursiveDeleteMode::BottomUp), "bottom-up");
  EXPECT_EQ(value_name(KelmorAuthMode::Unified), "unified");
  // These two look up the help by position, so they depend on the order pinned above: index 1 is
  // "group", index 0 is "aksk".
  EXPECT_EQ(possible_values_of<OwnerType>()[1].help, "Space owned by a group");
  EXPECT_EQ(possible_values_of<KelmorAuthMode>()[0].help,
            "Sign FEP requests with the existing access-key/secret-key mechanism");
}

TEST(ValueTypes, NamesMatchExactly) {
  // Each entry is a near miss of its own kind: underscore for hyphen, another word, upper case, a
  // capital, a leading space, nothing at all. The lookup therefore neither folds case nor trims.
  for (std::string_view wrong : {"no_clobber", "skip-existing", "NEWER", "Force", " force", ""}) {
    EXPECT_FALSE(value_from_name<OverwriteStrategy>(wrong)) << wrong;
  }
  EXPECT_FALSE(value_from_name<KelmorAuthMode>("OAuth"));
  EXPECT_FALSE(value_from_name<ProgressGranularity>("bytes"));
  EXPECT_FALSE(value_from_name<OwnerType>("users"));
}

TEST(ValueTypes, CommandLineRejectsOtherSpellingsListingTheValues) {
  struct Case {
    std::vector<std::string> args;
    std::string detail;
    std::string listed;
  };
  const std::vector<Case> cases = {
      {{"cp", "a", "b", "--overwrite-strategy", "no_clobber"},
       "invalid value 'no_clobber' for '--overwrite-strategy <OVERWRITE_STRATEGY>'",
       "[possible values: force, no-clobber, newer]"},
      {{"mv", "a", "b", "--overwrite-strategy", "NEWER"},
       "invalid value 'NEWER' for '--overwrite-strategy <OVERWRITE_STRATEGY>'",
       "[possible values: force, no-clobber, newer]"},
      {{"sync", "a", "b", "--overwrite-strategy=skip-existing"},
       "invalid value 'skip-existing' for '--overwrite-strategy <OVERWRITE_STRATEGY>'",
       "[possible values: force, no-clobber, newer]"},
      {{"--auth-mode", "OAuth", "auth"}, "invalid value 'OAuth' for '--auth-mode <MODE>'",
       "[possible values: aksk, oauth, unified]"},
      {{"auth", "--auth-mode", "sso"}, "invalid value 'sso' for '--auth-mode <MODE>'",
       "[possible values: aksk, oauth, unified]"},
      {{"cp", "a", "b", "--progress-granularity", "bytes"},
       "invalid value 'bytes' for '--progress-granularity <PROGRESS_GRANULARITY>'",
       "[possible values: part, byte]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test_support::joined(c.args));
    platform::cli::ParseError error = parse_error(c.args);
    EXPECT_EQ(error.kind, ParseErrorKind::InvalidValue);
    EXPECT_EQ(error.detail, c.detail);
    // The detail is compared whole, but the value list is only searched for, so other text in the
    // message may change freely.
    EXPECT_NE(error.message.find(c.listed), std::string::npos) << error.message;
  }
}

TEST(ValueTypes, RequiredStringsNameTheFirstMissingId) {
  platform::cli::Matches matches;
  // "sideways" is no overwrite strategy, yet it comes back unchanged.
  matches.set("overwrite_strategy", platform::cli::MatchedArg{{"sideways"}, {}, 1});
  auto present = required_strings(matches, {"overwrite_strategy"});
  ASSERT_TRUE(present);
  EXPECT_EQ(*present, std::vector<std::string>{"sideways"});

  // Two ids are absent here; only "source", the earlier one in the requested order, is reported.
  auto missing = required_strings(matches, {"overwrite_strategy", "source", "destination"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ParseErrorKind::MissingRequiredArgument);
  EXPECT_EQ(missing.error().detail, "the following required argument was not provided: source");
}

}  // namespace
}  // namespace zib::kelmor::cli
