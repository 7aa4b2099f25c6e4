/*
 * Runs faulty command lines through the parser over the sample command tree and pins down the
 * error that comes back: its kind, its full text, its output stream and its exit code. Expected
 * texts are put together by one helper from a body and the usage line of the command that the
 * error belongs to, so a wrong command shows up as a wrong usage line. A second group of checks
 * builds errors by hand, first without a command and then rendered against one, to fix how the
 * plain and the rendered form relate.
 */
#include <gtest/gtest.h>

#include "parse_helpers.hpp"
#include "platform/cli/help.hpp"

namespace zib::platform::cli::testing {
namespace {

using ParseErrorTest = SampleTree;

// These usage lines follow from the sample tree, so changing a command's positionals or
// subcommands there breaks the expected texts here. Required positionals appear as <NAME>,
// optional ones as [NAME], and a command that needs a subcommand ends in <COMMAND>. Optional
// options are folded into [OPTIONS]; a required option is spelled out, as the objects copy case
// does inline.
constexpr const char* kRootUsage = "demo-cli [OPTIONS] <COMMAND>";
constexpr const char* kDriveUsage = "demo-cli drive [OPTIONS] <COMMAND>";
constexpr const char* kCpUsage = "demo-cli drive cp [OPTIONS] <SOURCE> <DESTINATION>";
constexpr const char* kLsUsage = "demo-cli drive ls [OPTIONS] [PATH]";

// The body comes without the "error: " prefix and without a final newline, since both are added
// here. Tips and lists of possible values belong to the body and bring their own blank lines. With
// "unexpected argument 'c' found" and kCpUsage, the text opens with "error: unexpected argument
// 'c' found", then a blank line, then "Usage: demo-cli drive cp ...".
std::string rendered(const std::string& body, const std::string& usage) {
  return "error: " + body + "\n\nUsage: " + usage + "\n\nFor more information, try '--help'.\n";
}

struct ErrorCase {
  // Leaves out the program name, because run() puts "demo-cli" in front before parsing.
  std::vector<std::string> words;
  ParseErrorKind kind;
  // Holds the whole rendered text including the usage line and the closing hint, so it is compared
  // with the error's message and not with its detail.
  std::string message;
};

// Each case expects the usage of the command reached when the error was found, not of the command
// that defines the argument. "-o csv drive" fails at the root although drive follows, while
// "--no-color=maybe" after "drive cp" reports the cp usage although the option is defined at the
// root.
TEST_F(ParseErrorTest, EachKindWithItsRenderedMessage) {
  using K = ParseErrorKind;
  // In a cluster only the unknown letter is named: "-yz" accepts y and reports "-z". An unknown
  // long option is reported without its value, so "--outpt=json" gives '--outpt'. Conflicts name
  // the argument given first, which is why the --list-echo and --instance pairs appear in both
  // orders. Case matters for --overwrite-strategy: "newest" is close enough to earn a tip, "NEWER"
  // gets the list of values but no tip.
  const std::vector<ErrorCase> cases = {
      {{"--bogus"}, K::UnknownArgument, rendered("unexpected argument '--bogus' found", kRootUsage)},
      {{"--outpt=json"},
       K::UnknownArgument,
       rendered("unexpected argument '--outpt' found\n\n  tip: a similar argument exists: '--output'",
                kRootUsage)},
      {{"drive", "cp", "a", "b", "-x"},
       K::UnknownArgument,
       rendered("unexpected argument '-x' found\n\n  tip: to pass '-x' as a value, use '-- -x'",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "-yz"},
       K::UnknownArgument,
       rendered("unexpected argument '-z' found\n\n  tip: to pass '-z' as a value, use '-- -z'",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "c"}, K::UnknownArgument,
       rendered("unexpected argument 'c' found", kCpUsage)},
      {{"foo"}, K::InvalidSubcommand, rendered("the subcommand 'foo' wasn't recognized", kRootUsage)},
      {{"drive", "lss"},
       K::InvalidSubcommand,
       rendered("the subcommand 'lss' wasn't recognized\n\n  tip: a similar subcommand exists: 'ls'",
                kDriveUsage)},
      {{"help", "drive", "nosuch"},
       K::InvalidSubcommand,
       rendered("the subcommand 'nosuch' wasn't recognized", kDriveUsage)},
      {{"drive", "--auth-mode", "oauth"},
       K::MissingSubcommand,
       rendered("a subcommand is required but one was not provided", kDriveUsage)},
      {{"drive", "cp", "a"},
       K::MissingRequiredArgument,
       rendered("the following required arguments were not provided:\n  <DESTINATION>", kCpUsage)},
      {{"drive", "cp", "-y"},
       K::MissingRequiredArgument,
       rendered("the following required arguments were not provided:\n  <SOURCE>\n  <DESTINATION>",
                kCpUsage)},
      {{"objects", "copy"},
       K::MissingRequiredArgument,
       rendered("the following required arguments were not provided:\n  --source <SOURCE>",
                "demo-cli objects copy [OPTIONS] --source <SOURCE>")},
      {{"drive", "cp", "a", "b", "--include-parent"},
       K::MissingRequiredArgument,
       rendered("the following required arguments were not provided:\n  --recursive", kCpUsage)},
      {{"drive", "cp", "a", "b", "--list-echo", "--no-list-echo"},
       K::ArgumentConflict,
       rendered("the argument '--list-echo' cannot be used with '--no-list-echo'", kCpUsage)},
      {{"drive", "cp", "a", "b", "--no-list-echo", "--list-echo"},
       K::ArgumentConflict,
       rendered("the argument '--no-list-echo' cannot be used with '--list-echo'", kCpUsage)},
      {{"drive", "ls", "kelmor://i/s", "--instance", "i"},
       K::ArgumentConflict,
       rendered("the argument '<PATH>' cannot be used with '--instance <INSTANCE>'", kLsUsage)},
      {{"drive", "ls", "--instance", "i", "kelmor://i/s"},
       K::ArgumentConflict,
       rendered("the argument '--instance <INSTANCE>' cannot be used with '<PATH>'", kLsUsage)},
      {{"drive", "cp", "a", "b", "--recursive", "--recursive"},
       K::ArgumentConflict,
       rendered("the argument '--recursive' cannot be used multiple times", kCpUsage)},
      {{"drive", "cp", "a", "b", "--batch-concurrency", "1", "--batch-concurrency=2"},
       K::ArgumentConflict,
       rendered("the argument '--batch-concurrency <BATCH_CONCURRENCY>' cannot be used multiple "
                "times",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "--recursive=yes"},
       K::TooManyValues,
       rendered("unexpected value 'yes' for '--recursive' found; no more were expected", kCpUsage)},
      {{"drive", "cp", "a", "b", "-y=1"},
       K::TooManyValues,
       rendered("unexpected value '1' for '--yes' found; no more were expected", kCpUsage)},
      {{"drive", "cp", "a", "b", "--checksum", "md5"},
       K::NoEquals,
       rendered("equal sign is needed when assigning values to '--checksum=<CHECKSUM>'", kCpUsage)},
      {{"drive", "cp", "a", "b", "--batch-concurrency"},
       K::InvalidValue,
       rendered("a value is required for '--batch-concurrency <BATCH_CONCURRENCY>' but none was "
                "supplied",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "--batch-concurrency", "--recursive"},
       K::InvalidValue,
       rendered("a value is required for '--batch-concurrency <BATCH_CONCURRENCY>' but none was "
                "supplied",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "--auth-mode", "--", "x"},
       K::InvalidValue,
       rendered("a value is required for '--auth-mode <MODE>' but none was supplied\n\n"
                "  [possible values: aksk, oauth, unified]",
                kCpUsage)},
      // A value that looks like an option is read as one.
      {{"drive", "cp", "a", "b", "--batch-concurrency", "-1"},
       K::UnknownArgument,
       rendered("unexpected argument '-1' found\n\n  tip: to pass '-1' as a value, use '-- -1'",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "--batch-concurrency=-1"},
       K::InvalidValue,
       rendered("invalid value '-1' for '--batch-concurrency <BATCH_CONCURRENCY>': invalid digit "
                "found in string",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "--overwrite-strategy", "newest"},
       K::InvalidValue,
       rendered("invalid value 'newest' for '--overwrite-strategy <OVERWRITE_STRATEGY>'\n\n"
                "  [possible values: force, no-clobber, newer]\n\n"
                "  tip: a similar value exists: 'newer'",
                kCpUsage)},
      {{"drive", "cp", "a", "b", "--overwrite-strategy", "NEWER"},
       K::InvalidValue,
       rendered("invalid value 'NEWER' for '--overwrite-strategy <OVERWRITE_STRATEGY>'\n\n"
                "  [possible values: force, no-clobber, newer]",
                kCpUsage)},
      {{"-o", "csv", "drive"},
       K::InvalidValue,
       rendered("invalid value 'csv' for '--output <OUTPUT>'\n\n"
                "  [possible values: json, xml, table]",
                kRootUsage)},
      {{"drive", "cp", "a", "b", "--no-color=maybe"},
       K::InvalidValue,
       rendered("invalid value 'maybe' for '--no-color[=<NO_COLOR>]': value was not a boolean",
                kCpUsage)},
      // With require_equals, the next word is never the optional value.
      {{"--no-color", "maybe"}, K::InvalidSubcommand,
       rendered("the subcommand 'maybe' wasn't recognized", kRootUsage)},
      {{"drive", "-V"}, K::UnknownArgument, rendered("unexpected argument '-V' found", kDriveUsage)},
      {{"--bogus", "--help"}, K::UnknownArgument,
       rendered("unexpected argument '--bogus' found", kRootUsage)},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(joined(c.words));
    // A failed ASSERT ends the whole test, so the cases after it don't run. It has to be fatal
    // because the lines below read error(), which exists only when the parse failed.
    auto result = run(c.words);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(result.error().message, c.message);
    // The parser hands back errors that already carry their usage text, so a caller can print the
    // message as it stands.
    EXPECT_TRUE(result.error().formatted);
    // Usage errors stay off standard output and exit with 2, unlike requested help and version
    // texts, which go to standard output and exit with 0.
    EXPECT_FALSE(result.error().use_stdout());
    EXPECT_EQ(result.error().exit_code(), 2);
  }
}

TEST_F(ParseErrorTest, DetailIsTheBareMessage) {
  // The option keeps this from being a bare "drive", which would answer with the help text. With
  // one argument present, the missing subcommand is reported as an error instead.
  auto result = run({"drive", "--auth-mode", "oauth"});
  ASSERT_FALSE(result.has_value());
  // The detail is the part between "error: " and the usage line, with neither the prefix nor a
  // trailing newline.
  EXPECT_EQ(result.error().detail, "a subcommand is required but one was not provided");
}

// Needs no fixture, since nothing is parsed here and the environment plays no part. It follows one
// error through two steps: made without a command it is plain and not marked as formatted, then
// rendering against a command adds the usage line and sets the mark.
TEST(MakeParseError, RendersAgainstTheGivenCommand) {
  const CommandDef root = sample_root();
  const std::string detail = "the following required argument was not provided: profile";

  ParseError loose = make_parse_error(ParseErrorKind::MissingRequiredArgument, detail);
  EXPECT_FALSE(loose.formatted);
  // With no command to take a usage line from, the text is just the prefix, the detail and one
  // newline.
  EXPECT_EQ(loose.message, "error: " + detail + "\n");

  // Leaving out the path selects the root command. Kind and detail come through rendering
  // unchanged; only the message and the formatted mark differ.
  ParseError at_root = format_parse_error(loose, root);
  EXPECT_TRUE(at_root.formatted);
  EXPECT_EQ(at_root.kind, ParseErrorKind::MissingRequiredArgument);
  EXPECT_EQ(at_root.message, rendered(detail, kRootUsage));
  EXPECT_EQ(at_root.detail, detail);

  // Passing the command and a path does both steps in one call. The path picks the command whose
  // usage is shown, here cp and not the root.
  EXPECT_EQ(make_parse_error(ParseErrorKind::InvalidSubcommand, "the subcommand 'x' wasn't recognized",
                             root, {"drive", "cp"})
                .message,
            rendered("the subcommand 'x' wasn't recognized", kCpUsage));

  // An error already rendered keeps its text.
  EXPECT_EQ(format_parse_error(at_root, root, {"drive", "cp"}).message, at_root.message);

  // Display kinds carry their text as it is.
  ParseError help = make_parse_error(ParseErrorKind::DisplayHelp, "some help\n", root);
  // The text gets no "error: " prefix and no usage line although a command is given, because the
  // help text is the complete answer.
  EXPECT_EQ(help.message, "some help\n");
  EXPECT_TRUE(help.use_stdout());
}

}  // namespace
}  // namespace zib::platform::cli::testing
