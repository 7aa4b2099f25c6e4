/*
 * Parses command lines and checks what the matches hold at each command level, along with requests
 * for help or version and a few errors that mark the limits of a rule. Help and version come back
 * through the error side of the result, so those tests look at the error's kind, text, stream and
 * exit code. Most tests use the shared fixture, which clears the environment variables of the
 * sample tree, so values come from the command line or from defaults. The last tests build a small
 * tool of their own for groups, optional values and positionals that start with a hyphen.
 */
#include <gtest/gtest.h>

#include "parse_helpers.hpp"
#include "platform/cli/help.hpp"

namespace zib::platform::cli::testing {
namespace {

using ParseTest = SampleTree;

// Each case checks a single argument id but compares its complete list of values, so a value too
// many or too few fails as well.
struct ValueCase {
  std::vector<std::string> words;
  std::string id;  // read from the deepest matches
  std::vector<std::string> expected;
};

TEST_F(ParseTest, ValueFormsGiveTheExpectedValues) {
  // Several expected values differ from the words typed, because parsing normalizes them: "+007"
  // becomes "7", "fAST" becomes the declared spelling "Fast", and "YES" and "off" become "true"
  // and "false". Splitting "name,size,,mtime" keeps the empty third item. The --tags list runs
  // until "--" or the next option, which leaves "a" and "b" for the positionals. After "--", even
  // "--recursive" is a plain value and lands in destination.
  const std::vector<ValueCase> cases = {
      {{"drive", "cp", "a", "b", "--batch-concurrency", "5"}, "batch_concurrency", {"5"}},
      {{"drive", "cp", "a", "b", "--batch-concurrency=+007"}, "batch_concurrency", {"7"}},
      {{"-o", "json", "drive", "cp", "a", "b"}, "output", {"json"}},
      {{"drive", "cp", "a", "b", "-ojson"}, "output", {"json"}},
      {{"drive", "cp", "a", "b", "-o=xml"}, "output", {"xml"}},
      {{"drive", "cp", "a", "b", "--output=table"}, "output", {"table"}},
      {{"drive", "cp", "a", "b", "--storage-price", "A=1", "--storage-price=B=2"},
       "storage_price",
       {"A=1", "B=2"}},
      {{"drive", "cp", "a", "b", "--columns", "name,size,,mtime"},
       "columns",
       {"name", "size", "", "mtime"}},
      {{"drive", "cp", "--tags", "x", "y", "--", "a", "b"}, "tags", {"x", "y"}},
      {{"drive", "cp", "--tags", "x", "y", "--recursive", "a", "b"}, "tags", {"x", "y"}},
      {{"drive", "cp", "a", "b", "--size", "-1M"}, "size", {"-1M"}},
      {{"drive", "cp", "a", "b", "--size", "--weird"}, "size", {"--weird"}},
      {{"drive", "cp", "a", "b", "--offset", "-5"}, "offset", {"-5"}},
      {{"drive", "cp", "a", "b", "--offset", "-2.5"}, "offset", {"-2.5"}},
      {{"drive", "cp", "a", "b", "--mode", "fAST"}, "mode", {"Fast"}},
      {{"drive", "cp", "a", "b", "--mode", "LEGACY"}, "mode", {"legacy"}},
      {{"drive", "cp", "a", "b", "--checksum=md5"}, "checksum", {"md5"}},
      {{"--addr_family", "v6", "drive", "cp", "a", "b"}, "addr_family", {"v6"}},
      {{"drive", "cp", "a", "b", "--addr-family=dual-stack"}, "addr_family", {"dual-stack"}},
      {{"drive", "cp", "-", "b"}, "source", {"-"}},
      {{"drive", "cp", "--", "-x", "--recursive"}, "destination", {"--recursive"}},
      {{"drive", "cp", "a", "b", "--size="}, "size", {""}},
      {{"--no-color", "drive", "cp", "a", "b"}, "no_color", {"true"}},
      {{"drive", "cp", "a", "b", "--no-color=off"}, "no_color", {"false"}},
      {{"drive", "cp", "a", "b", "--no-color=YES"}, "no_color", {"true"}},
      {{"drive", "cp", "a", "b"}, "no_color", {"false"}},
      {{"drive", "cp", "a", "b", "--auth-mode", "oauth"}, "auth_mode", {"oauth"}},
      {{"drive", "--auth-mode", "unified", "cp", "a", "b"}, "auth_mode", {"unified"}},
      {{"objects", "head", "k1", "k2", "k3"}, "keys", {"k1", "k2", "k3"}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(joined(c.words));
    auto result = run(c.words);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    // Reading from the deepest level also tests the passing down of globals: with "-o json drive
    // cp a b" the option is given at the root, yet cp has to report "json".
    EXPECT_EQ(deepest(*result).get_many(c.id), c.expected);
  }
}

TEST_F(ParseTest, FlagsClustersAndCounts) {
  // The result needs a name because deepest() returns a reference into it. Calling
  // deepest(ok(...)) inline works further down only because the temporary lives until the end of
  // that full expression.
  Matches matches = ok({"drive", "cp", "a", "b", "-yqvvv", "-H", "--recursive"});
  const Matches& cp = deepest(matches);
  EXPECT_TRUE(cp.get_flag("yes"));
  EXPECT_TRUE(cp.get_flag("quiet"));
  // The cluster "-yqvvv" sets y and q once and counts v three times; the same count can also be
  // read as the text "3".
  EXPECT_EQ(cp.get_count("verbose"), 3u);
  EXPECT_EQ(cp.get_one("verbose"), "3");
  EXPECT_TRUE(cp.get_flag("human_readable"));
  EXPECT_TRUE(cp.get_flag("recursive"));
  EXPECT_EQ(cp.value_source("recursive"), ValueSource::CommandLine);

  // Flags that were not given are present as false; counters as zero.
  EXPECT_FALSE(cp.get_flag("list_echo"));
  // So contains() alone doesn't tell whether the user gave a flag; value_source() does, with
  // Default against CommandLine.
  EXPECT_TRUE(cp.contains("list_echo"));
  EXPECT_EQ(cp.value_source("list_echo"), ValueSource::Default);
  Matches plain = ok({"drive", "cp", "a", "b"});
  EXPECT_EQ(deepest(plain).get_count("verbose"), 0u);
  // An option without a default differs from a flag here: when it is not given it is absent, and
  // it has no value source at all.
  EXPECT_FALSE(deepest(plain).contains("batch_concurrency"));
  EXPECT_EQ(deepest(plain).value_source("batch_concurrency"), std::nullopt);

  // A flag letter does not take the next word as its value.
  EXPECT_EQ(deepest(ok({"drive", "cp", "-y", "a", "b"})).get_one("source"), "a");
  // The visible long alias answers like the long name.
  EXPECT_TRUE(deepest(ok({"drive", "cp", "a", "b", "--human"})).get_flag("human_readable"));
}

// Checks a global at the root, at drive and at cp, wherever on the path it was given. One -P at
// each level doesn't count as a repeat, whereas the same option twice at one level, as with
// --batch-concurrency in the error tests, is a conflict.
TEST_F(ParseTest, GlobalValuesAreVisibleAtEveryLevel) {
  struct Case {
    std::vector<std::string> words;
    std::string profile;
    ValueSource source;
  };
  // In the case with "top", "mid" and "deep", the root level also has to report "deep", so the
  // winning value travels up as well as down.
  const std::vector<Case> cases = {
      {{"drive", "cp", "a", "b"}, "default", ValueSource::Default},
      {{"-P", "top", "drive", "cp", "a", "b"}, "top", ValueSource::CommandLine},
      {{"drive", "cp", "a", "b", "--profile", "leaf"}, "leaf", ValueSource::CommandLine},
      {{"drive", "-Pmid", "cp", "a", "b"}, "mid", ValueSource::CommandLine},
      // Given at several levels: the deepest wins everywhere.
      {{"-P", "top", "drive", "-P", "mid", "cp", "a", "-P", "deep", "b"},
       "deep",
       ValueSource::CommandLine},
      {{"-P", "top", "drive", "--profile=mid", "cp", "a", "b"}, "mid", ValueSource::CommandLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    // Stays alive through the inner loop, because level points into it.
    Matches root = ok(c.words);
    const Matches* level = &root;
    // Three passes match the three levels of the path: root, drive and cp. A longer or shorter
    // path in the table would need a different bound.
    for (int depth = 0; depth < 3; ++depth) {
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level->get_one("profile"), c.profile) << "depth " << depth;
      EXPECT_EQ(level->value_source("profile"), c.source) << "depth " << depth;
      level = level->subcommand_matches();
    }
  }
}

TEST_F(ParseTest, GlobalOfASetCommandReachesOnlyItsOwnLevels) {
  Matches root = ok({"drive", "cp", "a", "b", "--auth-mode", "aksk"});
  // The option is defined on drive, so its value spreads to drive and cp but not up to the root.
  EXPECT_FALSE(root.contains("auth_mode"));
  EXPECT_EQ(root.subcommand_matches()->get_one("auth_mode"), "aksk");
  EXPECT_EQ(deepest(root).get_one("auth_mode"), "aksk");

  // Not accepted above the command that defines it.
  auto above = run({"--auth-mode", "aksk", "drive", "cp", "a", "b"});
  // The root meets --auth-mode before it has seen drive, and at that point the option is unknown.
  ASSERT_FALSE(above.has_value());
  EXPECT_EQ(above.error().kind, ParseErrorKind::UnknownArgument);
}

TEST_F(ParseTest, OwnArgumentShadowsAGlobalOfTheSameId) {
  // The ls command defines its own profile option, so the value given there stays local and the
  // root keeps its default.
  Matches root = ok({"drive", "ls", "--profile", "local"});
  EXPECT_EQ(deepest(root).get_one("profile"), "local");
  EXPECT_EQ(root.get_one("profile"), "default");
  // The global's short letter does not reach a command that shadows it.
  auto shadowed = run({"drive", "ls", "-P", "x"});
  // The own option has no short letter, and the shadowed global doesn't lend its letter, so "-P"
  // is unknown inside ls.
  ASSERT_FALSE(shadowed.has_value());
  EXPECT_EQ(shadowed.error().kind, ParseErrorKind::UnknownArgument);
}

// Callers can branch on one name for each command: "ls", "list" and "dir" are all reported as
// "ls".
TEST_F(ParseTest, SubcommandsByNameAndAliasAreReportedCanonically) {
  for (const char* word : {"ls", "list", "dir"}) {
    SCOPED_TRACE(word);
    Matches root = ok({"drive", word, "kelmor://i/s"});
    const Matches* drive = root.subcommand_matches();
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(root.subcommand_name(), "drive");
    EXPECT_EQ(drive->subcommand_name(), "ls");
    EXPECT_EQ(deepest(root).get_one("path"), "kelmor://i/s");
  }
  // Hidden commands are accepted; an optional subcommand may be left out.
  EXPECT_EQ(ok({"drive", "internal"}).subcommand_matches()->subcommand_name(), "internal");
  // The objects command doesn't require a subcommand, so it parses on its own. The root then still
  // names "objects", and the level below it has no subcommand.
  Matches objects = ok({"objects"});
  EXPECT_EQ(objects.subcommand_name(), "objects");
  EXPECT_EQ(objects.subcommand_matches()->subcommand(), nullptr);
  // The two steps down lead to the auth level, which has subcommands but doesn't insist on one, so
  // its name is empty rather than an error.
  EXPECT_EQ(ok({"drive", "auth"}).subcommand_matches()->subcommand_matches()->subcommand_name(),
            std::nullopt);
}

// Expected texts come from render_help on the same tree, so this test fixes which command and
// which style are picked, not the wording of the help.
TEST_F(ParseTest, HelpAndVersionRequests) {
  const CommandDef root = sample_root();
  struct Case {
    std::vector<std::string> words;
    ParseErrorKind kind;
    std::string text;
  };
  // "-h" gives the short style, while "--help" and the word "help" give the long one. A help
  // request wins over missing positionals, as "drive cp -h" shows. In "-yh" the y is read first
  // and the h still triggers help. Names after "help" are resolved from the current command and
  // may be aliases, so "drive help list" shows the help of ls.
  const std::vector<Case> cases = {
      {{"-h"}, ParseErrorKind::DisplayHelp, render_help(root, {}, HelpStyle::Short)},
      {{"--help"}, ParseErrorKind::DisplayHelp, render_help(root, {}, HelpStyle::Long)},
      {{"help"}, ParseErrorKind::DisplayHelp, render_help(root, {}, HelpStyle::Long)},
      {{"drive", "cp", "-h"},
       ParseErrorKind::DisplayHelp,
       render_help(root, {"drive", "cp"}, HelpStyle::Short)},
      {{"drive", "cp", "a", "--help"},
       ParseErrorKind::DisplayHelp,
       render_help(root, {"drive", "cp"}, HelpStyle::Long)},
      {{"drive", "cp", "-yh"},
       ParseErrorKind::DisplayHelp,
       render_help(root, {"drive", "cp"}, HelpStyle::Short)},
      {{"help", "drive", "cp"},
       ParseErrorKind::DisplayHelp,
       render_help(root, {"drive", "cp"}, HelpStyle::Long)},
      {{"drive", "help", "list"},
       ParseErrorKind::DisplayHelp,
       render_help(root, {"drive", "ls"}, HelpStyle::Long)},
      {{"drive", "auth", "help", "login"},
       ParseErrorKind::DisplayHelp,
       render_help(root, {"drive", "auth", "login"}, HelpStyle::Long)},
      {{"--version"}, ParseErrorKind::DisplayVersion, "demo-cli 1.0.2\n"},
      {{"-V", "drive"}, ParseErrorKind::DisplayVersion, "demo-cli 1.0.2\n"},
      // The command line stops at the first request.
      {{"--help", "--bogus"}, ParseErrorKind::DisplayHelp, render_help(root, {}, HelpStyle::Long)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    auto result = run(c.words);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(result.error().message, c.text);
    // Text that the user asked for counts as success, unlike the same kind of help shown for a
    // bare command line.
    EXPECT_TRUE(result.error().use_stdout());
    EXPECT_EQ(result.error().exit_code(), 0);
  }
}

TEST_F(ParseTest, HelpFlagTakenAsValueOnlyWhereHyphenValuesAreAllowed) {
  // `--size` accepts values that start with '-', so "--help" is its value.
  EXPECT_EQ(deepest(ok({"drive", "cp", "a", "b", "--size", "--help"})).get_one("size"), "--help");
}

TEST_F(ParseTest, WithoutArgumentsTheHelpIsTheAnswer) {
  const CommandDef root = sample_root();
  // The root is set to show help when nothing follows it. The text equals that of "-h", but the
  // kind differs, and the result counts as a usage error: not on standard output, and exit code 2.
  auto bare = run({});
  ASSERT_FALSE(bare.has_value());
  EXPECT_EQ(bare.error().kind, ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand);
  EXPECT_EQ(bare.error().message, render_help(root, {}, HelpStyle::Short));
  EXPECT_FALSE(bare.error().use_stdout());
  EXPECT_EQ(bare.error().exit_code(), 2);

  // The rule applies to drive separately, so the help shown is that of drive and not of the root.
  auto drive = run({"drive"});
  ASSERT_FALSE(drive.has_value());
  EXPECT_EQ(drive.error().kind, ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand);
  EXPECT_EQ(drive.error().message, render_help(root, {"drive"}, HelpStyle::Short));
}

TEST_F(ParseTest, NonUtf8ValuesOnlyWhereAllowed) {
  // The byte 0xFF can't occur in valid UTF-8. The hex escape ends at the dot, because a dot is no
  // hex digit, so the string holds just one odd byte.
  const std::string bytes = "conf\xFF.toml";
  EXPECT_EQ(deepest(ok({"drive", "cp", "a", "b", "--config-path", bytes})).get_one("config_path"),
            bytes);
  // The destination positional doesn't allow invalid UTF-8, so the bytes accepted for config_path
  // above are refused here.
  auto text = run({"drive", "cp", "a", bytes});
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error().kind, ParseErrorKind::InvalidUtf8);
  EXPECT_EQ(text.error().detail, "invalid UTF-8 was detected");
}

// Groups, an optional value that may read the next word, and positionals
// that take values starting with '-'.
CommandDef rules_tool() {
  // The "format" group is optional and takes one member at most; the "target" group needs at least
  // one member and accepts both. Positionals fill in the order they are declared, so "number" has
  // to be satisfied before "rest" receives anything.
  CommandDef tool("tool");
  tool.arg(ArgDef::option("maybe").optional_value("auto"))
      .arg(ArgDef::flag("json"))
      .arg(ArgDef::flag("xml"))
      .arg(ArgDef::flag("a"))
      .arg(ArgDef::flag("b"))
      .group(ArgGroup{"format", {"json", "xml"}, false, false})
      .group(ArgGroup{"target", {"a", "b"}, true, true})
      .arg(ArgDef::positional("number").allow_negative_numbers())
      .arg(ArgDef::positional("rest").allow_hyphen_values().repeatable());
  return tool;
}

TEST(ParseRules, OptionalValuesAndHyphenPositionals) {
  struct Case {
    std::vector<std::string> words;
    std::string id;
    std::vector<std::string> expected;
  };
  // Each case gives --a or --b, because the "target" group would otherwise make the parse fail.
  // The "-5" after --maybe isn't taken as its value: maybe falls back to "auto" and the word goes
  // to "number", which is why that line is tested under two ids. Once "number" holds "-5", "rest"
  // collects "-x", "--y" and "-" unchanged. A declared flag such as --a is still recognized after
  // the first positional.
  const std::vector<Case> cases = {
      {{"--a", "--maybe", "v"}, "maybe", {"v"}},
      {{"--a", "--maybe"}, "maybe", {"auto"}},
      {{"--maybe", "--a"}, "maybe", {"auto"}},
      {{"--maybe", "-5", "--a"}, "maybe", {"auto"}},
      {{"--maybe", "-5", "--a"}, "number", {"-5"}},
      {{"--a", "-5", "-x", "--y", "-"}, "rest", {"-x", "--y", "-"}},
      {{"--b", "--json", "1", "--a"}, "a", {"true"}},
  };
  const CommandDef tool = rules_tool();
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    // The parser expects the program name as the first word, and these cases leave it out. The
    // group cases below include it.
    std::vector<std::string> args{"tool"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto result = parse(tool, args);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->get_many(c.id), c.expected);
  }
}

TEST(ParseRules, GroupRules) {
  const CommandDef tool = rules_tool();
  struct Case {
    std::vector<std::string> args;
    ParseErrorKind kind;
    std::string detail;
  };
  // The conflict names --xml first because it was given first, not by the order in the group. With
  // only --json, the missing group is shown as its members joined by a bar. In "--a -x" the next
  // positional is "number", which takes negative numbers but not other words with a hyphen, so
  // "-x" never gets as far as "rest".
  const std::vector<Case> cases = {
      {{"tool", "--a", "--xml", "--json"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--xml' cannot be used with '--json'"},
      {{"tool", "--json"},
       ParseErrorKind::MissingRequiredArgument,
       "the following required arguments were not provided:\n  <--a|--b>"},
      {{"tool", "--a", "-x"}, ParseErrorKind::UnknownArgument, "unexpected argument '-x' found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    auto result = parse(tool, c.args);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, c.kind);
    // Compares the detail, so the expected texts need no usage line.
    EXPECT_EQ(result.error().detail, c.detail);
  }
  // Both members of a group that allows several are fine.
  EXPECT_TRUE(parse(tool, {"tool", "--a", "--b"}).has_value());
}

}  // namespace
}  // namespace zib::platform::cli::testing
