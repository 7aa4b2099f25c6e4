/*
 * Checks the command tree below `jov-kelmor` as a whole: the order of commands, the record each
 * one parses into, refused command words, short letters and help pages. The tests build the tree
 * afresh through kelmor_root(), and the help tests take their expected text from the definitions
 * in that tree, so new options are covered without edits here. kCommandOrder is the shared
 * yardstick, tying the order of the definitions to the order of the alternatives in the
 * KelmorCommand variant.
 */
#include "kelmor/src/cli/kelmor_cli.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ArgDef;
using platform::cli::CommandDef;
using platform::cli::ParseErrorKind;
using test_support::joined;
using test_support::kelmor_root;
using test_support::parse_error;
using test_support::parse_kelmor;

// A name's position here is also the index of its alternative in the variant: `ls` is at 6, so a
// parsed `ls` line must give index 6. A command put in the middle shifts those after it in the
// definitions, in the variant and in the table of lines below.
const std::vector<std::string> kCommandOrder = {
    "cp",  "mv",   "sync", "crt",   "del",          "rm",  "ls",     "stat",
    "du",  "find", "cat",  "put",   "mkdir",        "capabilities",   "api",
    "config", "completion", "serve", "skill", "doctor", "auth"};

// Every command below `jov-kelmor` with the words that reach it.
void for_each_command(const CommandDef& command, std::vector<std::string> path,
                      const std::function<void(const CommandDef&,
                                               const std::vector<std::string>&)>& visit) {
  // The parent is visited before its children, and the starting command is visited too, with the
  // path it was given; for the root that path is empty.
  visit(command, path);
  for (const CommandDef& sub : command.subcommands()) {
    // Each child gets its own copy of the path, so the words of one branch do not leak into its
    // siblings.
    std::vector<std::string> below = path;
    below.push_back(sub.name());
    for_each_command(sub, below, visit);
  }
}

TEST(KelmorCommandList, CommandsComeInOrderWithTheirAbout) {
  const CommandDef root = kelmor_root();
  std::vector<std::string> names;
  for (const CommandDef& sub : root.subcommands()) {
    names.push_back(sub.name());
    EXPECT_TRUE(sub.visible_aliases().empty()) << sub.name();
    EXPECT_TRUE(sub.hidden_aliases().empty()) << sub.name();
    EXPECT_FALSE(sub.is_hidden()) << sub.name();
    // `serve` is the one command with a long about. The 18 characters compared are the 16 of the
    // title and two line breaks, so the title must stand in a paragraph of its own.
    if (sub.name() == "serve") {
      ASSERT_TRUE(sub.long_about());
      EXPECT_EQ(sub.long_about()->substr(0, 18), "Start MCP server\n\n");
    } else {
      EXPECT_FALSE(sub.long_about()) << sub.name();
    }
  }
  // Comparing the whole vector catches a missing, an extra and a misplaced command alike.
  EXPECT_EQ(names, kCommandOrder);
  EXPECT_EQ(root.find_subcommand("cp")->about(), "Copy local files, Kelmor files, or folders");
  EXPECT_EQ(root.find_subcommand("auth")->about(), "Inspect or manage Kelmor authentication");
  EXPECT_EQ(root.find_subcommand("mkdir")->about(), "Create a folder");
}

TEST(KelmorCommandList, EveryCommandParsesIntoItsOwnAlternative) {
  // Row order matters: row n must be a line for the command at position n of kCommandOrder,
  // because the loop compares the row number with the variant index. Each line carries just enough
  // words to parse.
  const std::vector<std::vector<std::string>> lines = {
      {"cp", "a", "b"},          {"mv", "a", "b"},
      {"sync", "a", "b"},        {"crt", "kelmor://inst"},
      {"del", "kelmor://inst"},  {"rm", "kelmor://inst/space/f"},
      {"ls", "kelmor://a/b"},    {"stat", "kelmor://inst"},
      {"du", "kelmor://inst/space/"}, {"find", "kelmor://inst/space/"},
      {"cat", "kelmor://inst/space/f"}, {"put", "kelmor://inst/space/f"},
      {"mkdir", "kelmor://inst/space/d/"}, {"capabilities"},
      {"api", "file", "list"},   {"config"},
      {"completion", "bash"},    {"serve"},
      {"skill", "list"},         {"doctor"},
      {"auth"},
  };
  // Stops the test when a command was added to kCommandOrder without a line for it in this table.
  ASSERT_EQ(lines.size(), kCommandOrder.size());
  for (std::size_t index = 0; index < lines.size(); ++index) {
    SCOPED_TRACE(joined(lines[index]));
    auto parsed = parse_kelmor(lines[index]);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->command.index(), index);
  }
  // The index alone does not show what type sits there or whether it was filled, so one record is
  // also read by type.
  auto ls = parse_kelmor({"ls", "kelmor://a/b"});
  ASSERT_TRUE(ls);
  EXPECT_EQ(std::get<LsArgs>(ls->command).target.path, "kelmor://a/b");
}

TEST(KelmorCommandList, RefusedCommandWords) {
  // The first two rows differ because an option counts as an argument: an empty line brings up the
  // help, while `--auth-mode oauth` gets past that and then lacks a subcommand. The others show
  // that names match by case and in full: `sy` does not stand for `sync`.
  const std::vector<test_support::ErrorCase> cases = {
      {{}, ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand,
       "Kelmor commands (high-level + utilities)"},
      {{"--auth-mode", "oauth"}, ParseErrorKind::MissingSubcommand,
       "a subcommand is required but one was not provided"},
      {{"LS"}, ParseErrorKind::InvalidSubcommand, "the subcommand 'LS' wasn't recognized"},
      {{"list"}, ParseErrorKind::InvalidSubcommand, "the subcommand 'list' wasn't recognized"},
      {{"sy"}, ParseErrorKind::InvalidSubcommand, "the subcommand 'sy' wasn't recognized"},
  };
  test_support::expect_parse_errors(cases);
}

TEST(KelmorCommandList, ReaderOfForeignMatches) {
  // Matches built by hand bypass the parser, which would refuse such lines itself, and so reach
  // the reader's own error branches.
  platform::cli::Matches none;
  auto missing = kelmor_command_from_matches(none);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ParseErrorKind::MissingSubcommand);
  EXPECT_EQ(missing.error().detail, "a subcommand is required but one was not provided");

  platform::cli::Matches other;
  other.set_subcommand("Cp", platform::cli::Matches{});
  auto unknown = kelmor_command_from_matches(other);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ParseErrorKind::InvalidSubcommand);
  EXPECT_EQ(unknown.error().detail, "the subcommand 'Cp' wasn't recognized");

  // A record's own failure comes back unchanged.
  platform::cli::Matches bare_cp;
  bare_cp.set_subcommand("cp", platform::cli::Matches{});
  auto bare = kelmor_command_from_matches(bare_cp);
  ASSERT_FALSE(bare);
  EXPECT_EQ(bare.error().detail, "the following required argument was not provided: source");
}

// -P -r -e -o -y -v -q belong to the umbrella's global options, -h and -V
// to the parser; no drive option may take them.
TEST(KelmorCommandList, NoDriveOptionTakesAReservedShortLetter) {
  // Case counts: `-H`, which `ls` uses, is free although `-h` is reserved.
  const std::set<char> reserved = {'P', 'r', 'e', 'o', 'y', 'v', 'q', 'h', 'V'};
  std::size_t args_seen = 0;
  // The temporary root lives until the whole call has ended, so the references handed to the
  // visitor stay valid during the walk; they must not be kept beyond it.
  for_each_command(kelmor_root(), {}, [&](const CommandDef& command,
                                          const std::vector<std::string>& path) {
    for (const ArgDef& arg : command.args()) {
      ++args_seen;
      if (arg.short_name()) {
        EXPECT_EQ(reserved.count(*arg.short_name()), 0u)
            << joined(path) << " --" << arg.long_name() << " takes -" << *arg.short_name();
      }
      // Hidden aliases do not show in the help but would clash on the command line just the same.
      for (char alias : arg.hidden_short_aliases()) {
        EXPECT_EQ(reserved.count(alias), 0u) << joined(path) << " --" << arg.long_name();
      }
    }
  });
  EXPECT_GT(args_seen, 150u);  // the whole tree was walked
}

// The short help of every command lists each visible option with its help
// text, leaves hidden ones out, and ends with the command's after-help text.
TEST(KelmorCommandList, ShortHelpOfEveryCommandListsItsOptions) {
  std::size_t pages = 0;
  for_each_command(kelmor_root(), {}, [&](const CommandDef& command,
                                          const std::vector<std::string>& path) {
    // Leaves only this visit; the walk still goes on to the other commands.
    if (command.name() == "help") return;
    std::vector<std::string> line = path;
    line.push_back("-h");
    SCOPED_TRACE(joined(line));
    platform::cli::ParseError shown = parse_error(line);
    // A failed ASSERT returns from the lambda, not from the test, so the remaining pages are still
    // checked.
    ASSERT_EQ(shown.kind, ParseErrorKind::DisplayHelp);
    const std::string& page = shown.message;
    ++pages;
    if (!command.about().empty()) {
      // rfind with position 0 can match only at the start, which makes this a starts-with test.
      EXPECT_EQ(page.rfind(command.about(), 0), 0u);
    }
    for (const ArgDef& arg : command.args()) {
      const std::string shown_as =
          arg.is_positional() ? "<" + arg.value_name() + ">" : "--" + arg.long_name();
      if (arg.is_hidden()) {
        // The search covers the whole page, so the name of a hidden option must not occur inside a
        // longer option name or in any help text.
        EXPECT_EQ(page.find(shown_as), std::string::npos) << shown_as;
        continue;
      }
      EXPECT_NE(page.find(shown_as), std::string::npos) << shown_as;
      if (arg.takes_value() && !arg.is_positional()) {
        EXPECT_NE(page.find(shown_as + " <" + arg.value_name() + ">"), std::string::npos)
            << shown_as;
      }
      if (!arg.help().empty()) {
        // The help text must appear unbroken, so a page that wrapped long lines would fail.
        EXPECT_NE(page.find(arg.help()), std::string::npos) << shown_as;
      }
    }
    if (!command.after_help().empty()) {
      const std::string tail = command.after_help() + "\n";
      // Guards the subtraction below: the sizes are unsigned, and a page shorter than the tail
      // would wrap round to a huge offset.
      ASSERT_GE(page.size(), tail.size());
      EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    }
  });
  // The root and the 21 commands of kCommandOrder make 22 pages, so passing 25 takes nested
  // subcommands as well.
  EXPECT_GT(pages, 25u);
}

TEST(KelmorCommandList, LongHelpShowsTheAboutOrTheServeText) {
  const CommandDef root = kelmor_root();
  for (const CommandDef& sub : root.subcommands()) {
    if (sub.name() == "help") continue;
    SCOPED_TRACE(sub.name());
    platform::cli::ParseError shown = parse_error({sub.name(), "--help"});
    ASSERT_EQ(shown.kind, ParseErrorKind::DisplayHelp);
    // With --help, `serve` opens with its long about; the others open with the about, an empty
    // line and the usage.
    const std::string expected_head =
        sub.name() == "serve" ? *sub.long_about() : sub.about() + "\n\nUsage:";
    EXPECT_EQ(shown.message.rfind(expected_head, 0), 0u) << shown.message;
    if (!sub.after_help().empty()) {
      // Only presence is asked for here, while the short help must end with this text.
      EXPECT_NE(shown.message.find(sub.after_help()), std::string::npos);
    }
  }
}

TEST(KelmorCommandList, HiddenAliasOfSkillListStaysHidden) {
  platform::cli::ParseError shown = parse_error({"skill", "-h"});
  // The two spaces before and the one after tie the match to a row of the command list, so letters
  // inside another word do not count.
  EXPECT_NE(shown.message.find("  list "), std::string::npos);
  EXPECT_EQ(shown.message.find("  ls "), std::string::npos) << shown.message;
  EXPECT_EQ(shown.message.find("[aliases"), std::string::npos);
}

}  // namespace
}  // namespace zib::kelmor::cli
