/*
 * Parses word lists for the `ls` command and checks the LsArgs record, the exact error or the help
 * page that results. Lines run through parse_ls, which sets the command below a small root without
 * the umbrella's other commands. Much of the weight lies on --max-keys, the numeric option, whose
 * accepted range and spelling are fixed from both sides: the first table holds what passes, the
 * second what is refused. The help tests then pin the option list, the usage line and the
 * descriptions of the owner types.
 */
#include "kelmor/src/cli/ls_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseError;
using platform::cli::ParseErrorKind;
using test_support::RefusedLine;

// Takes the words after `ls`; the program and command names are added by parse_command. The result
// holds either the record or the first error, be it from the parser or from ls_args_from_matches.
platform::Expected<LsArgs, ParseError> parse_ls(std::vector<std::string> words) {
  return test_support::parse_command(ls_command(), ls_args_from_matches, std::move(words));
}

// Starts from a default record and applies `change`, so a row states only what its line alters.
LsArgs ls_with(const std::function<void(LsArgs&)>& change) {
  return test_support::record_with<LsArgs>(change);
}

// One accepted line: the words after `ls` and the whole record they must give.
struct ValidCase {
  std::vector<std::string> words;
  LsArgs expected;
};

TEST(LsOptions, CommandLinesGiveTheirRecords) {
  // The --max-keys rows mark out the accepted numbers: zero and negatives pass, `+007` is read as
  // decimal 7, and both ends of the signed 32-bit range are included. The lowest value is written
  // as -2147483647 - 1 because 2147483648 does not fit a 32-bit int. A value with a leading dash
  // is joined with `=`, as in `--max-keys=-5` and `--instance=-x`.
  const std::vector<ValidCase> cases = {
      {{}, LsArgs{}},
      {{"kelmor://i/s/"}, ls_with([](LsArgs& a) { a.target.path = "kelmor://i/s/"; })},
      {{"kelmor://i/s", "--by-name"}, ls_with([](LsArgs& a) {
         a.target.path = "kelmor://i/s";
         // --by-name is stored in the target, next to the path whose segments it concerns, not in
         // LsArgs itself.
         a.target.by_name = true;
       })},
      {{"--space", "s"}, ls_with([](LsArgs& a) { a.target.space = "s"; })},
      {{"--instance", "i", "--space", "s", "--folder", "d/"}, ls_with([](LsArgs& a) {
         a.target.instance = "i";
         a.target.space = "s";
         // The closing slash is kept as typed; the parser does not tidy folder paths.
         a.target.folder = "d/";
       })},
      {{"--instance=-x"}, ls_with([](LsArgs& a) { a.target.instance = "-x"; })},
      {{"--max-keys", "0"}, ls_with([](LsArgs& a) { a.max_keys = 0; })},
      {{"--max-keys=-5"}, ls_with([](LsArgs& a) { a.max_keys = -5; })},
      {{"--max-keys", "+007"}, ls_with([](LsArgs& a) { a.max_keys = 7; })},
      {{"--max-keys", "2147483647"}, ls_with([](LsArgs& a) { a.max_keys = 2147483647; })},
      {{"--max-keys=-2147483648"}, ls_with([](LsArgs& a) { a.max_keys = -2147483647 - 1; })},
      {{"--marker", "m-1"}, ls_with([](LsArgs& a) { a.marker = "m-1"; })},
      {{"--owner-type", "group"}, ls_with([](LsArgs& a) { a.owner_type = OwnerType::Group; })},
      {{"--owner-type", "user"}, ls_with([](LsArgs& a) { a.owner_type = OwnerType::User; })},
      {{"-H"}, ls_with([](LsArgs& a) { a.human_readable = true; })},
      {{"--human-readable"}, ls_with([](LsArgs& a) { a.human_readable = true; })},
      {{"--sort", "size"}, ls_with([](LsArgs& a) { a.sort = "size"; })},
      {{"--columns", "name,size,updated"},
       ls_with([](LsArgs& a) { a.columns = "name,size,updated"; })},
      {{"--manifest-path", "out.csv"}, ls_with([](LsArgs& a) { a.manifest_path = "out.csv"; })},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    auto parsed = parse_ls(c.words);
    // Has to come before the dereference below. As it stands in the test body, the first line that
    // fails to parse ends the whole test, whereas a wrong record is noted and the loop goes on.
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(*parsed, c.expected);
  }
}

TEST(LsOptions, BadCommandLinesAreRefusedWithTheirMessage) {
  // A conflict names the argument that came first on the line, as the first two rows show with the
  // path before and after the option. `--max-keys -5` fails because the separate word `-5` is read
  // as an option, though the joined form passes. 2147483648 is one above the upper bound. Size
  // suffixes, hex and digit separators are not understood, and `--max-keys=` counts as an empty
  // value, not a missing one. Owner types match by case and in full, so `Group` and `users` are
  // both refused.
  const std::vector<RefusedLine> cases = {
      {{"kelmor://i/s", "--instance", "i"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--instance <INSTANCE>'"},
      {{"--folder", "d", "kelmor://i/s"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--folder <FOLDER>' cannot be used with '<PATH>'"},
      {{"--file", "f"}, ParseErrorKind::UnknownArgument, "unexpected argument '--file' found"},
      {{"--progress"}, ParseErrorKind::UnknownArgument, "unexpected argument '--progress' found"},
      {{"--max-keys", "-5"}, ParseErrorKind::UnknownArgument, "unexpected argument '-5' found"},
      {{"--max-keys", "2147483648"},
       ParseErrorKind::InvalidValue,
       "invalid value '2147483648' for '--max-keys <MAX_KEYS>': 2147483648 is not in "
       "-2147483648..=2147483647"},
      {{"--max-keys", "100K"},
       ParseErrorKind::InvalidValue,
       "invalid value '100K' for '--max-keys <MAX_KEYS>': invalid digit found in string"},
      {{"--max-keys", "0x10"},
       ParseErrorKind::InvalidValue,
       "invalid value '0x10' for '--max-keys <MAX_KEYS>': invalid digit found in string"},
      {{"--max-keys", "1_000"},
       ParseErrorKind::InvalidValue,
       "invalid value '1_000' for '--max-keys <MAX_KEYS>': invalid digit found in string"},
      {{"--max-keys="},
       ParseErrorKind::InvalidValue,
       "invalid value '' for '--max-keys <MAX_KEYS>': cannot parse integer from empty string"},
      {{"--owner-type", "Group"},
       ParseErrorKind::InvalidValue,
       "invalid value 'Group' for '--owner-type <OWNER_TYPE>'"},
      {{"--owner-type", "users"},
       ParseErrorKind::InvalidValue,
       "invalid value 'users' for '--owner-type <OWNER_TYPE>'"},
      {{"--marker"},
       ParseErrorKind::InvalidValue,
       "a value is required for '--marker <MARKER>' but none was supplied"},
      {{"--by-name=yes"},
       ParseErrorKind::TooManyValues,
       "unexpected value 'yes' for '--by-name' found; no more were expected"},
      {{"--sort", "a", "--sort", "b"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--sort <SORT>' cannot be used multiple times"},
      {{"kelmor://a", "kelmor://b"},
       ParseErrorKind::UnknownArgument,
       "unexpected argument 'kelmor://b' found"},
  };
  // A line that is not refused ends only its own check, so the rows after it still run. Without a
  // label the trace shows just the words.
  test_support::expect_all_refused(parse_ls, cases);
}

TEST(LsOptions, OwnerTypeErrorListsBothValuesInOrder) {
  // The table above compares `detail`, which for this error stops before the list of values; the
  // list is found only in the full `message`.
  auto parsed = parse_ls({"--owner-type", "Group"});
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error().message.find("[possible values: user, group]"), std::string::npos);
}

TEST(LsOptions, HelpListsEveryOptionWithItsText) {
  // Eleven of the twelve entries begin with a dash, so with `-h, --help` the options section must
  // have exactly twelve lines. An entry is matched from the start of its line, which is why `-H,
  // --human-readable` has to include the short form. Defaults and possible values are part of the
  // compared text.
  test_support::expect_help_lists_exactly(
      ls_command(),
      {
          {"<PATH>", "Path to list (kelmor://instance/space or kelmor://instance/space/folder/)"},
          {"--by-name",
           "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
          {"--instance <INSTANCE>", "Instance name (alternative to positional URI)"},
          {"--space <SPACE>", "Space name (used with --instance)"},
          {"--folder <FOLDER>", "Folder path (used with --instance --space)"},
          {"--max-keys <MAX_KEYS>",
           "Maximum entries to return from the current directory level [default: 1000]"},
          {"--marker <MARKER>", "Pagination marker returned by a previous listing"},
          {"--owner-type <OWNER_TYPE>",
           "OAuth Space owner collection to list [possible values: user, group]"},
          {"-H, --human-readable", "Human-readable sizes"},
          {"--sort <SORT>", "Sort field"},
          {"--columns <COLUMNS>", "Select columns for table/csv output (comma-separated)"},
          {"--manifest-path <MANIFEST_PATH>",
           "Write listing manifest to this path. No manifest is written unless this is set"},
      });
  const std::string help = test_support::help_page(ls_command(), "-h");
  // Both parts stand in brackets, which agrees with the empty line being accepted in the first
  // test.
  EXPECT_NE(help.find("Usage: jov-kelmor ls [OPTIONS] [PATH]\n"), std::string::npos);
  const std::string long_help = test_support::help_page(ls_command(), "--help");
  // Only the long help is checked for a description per value; the short one has the names in
  // brackets. The second space after `user:` lines its text up with that of `group:`.
  EXPECT_NE(long_help.find("- user:  Space owned by a user\n"), std::string::npos) << long_help;
  EXPECT_NE(long_help.find("- group: Space owned by a group\n"), std::string::npos) << long_help;
  // Read from the definition, not from a page, so the text is compared whole and has no line break
  // at its end.
  EXPECT_EQ(ls_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli ls\n"
            "  jov-kelmor-cli ls --instance myinst\n"
            "  jov-kelmor-cli ls kelmor://myinst --owner-type group\n"
            "  jov-kelmor-cli ls --instance myinst --space myspace\n"
            "  jov-kelmor-cli ls kelmor://myinst/myspace/prefix/ --max-keys 100");
}

}  // namespace
}  // namespace zib::kelmor::cli
