// Completion scripts generated over a small command tree, run in real
// shells: what a person pressing Tab at each place of a command line gets.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handler_common/completion_script.hpp"
#include "handler_common/completion_tree.hpp"
#include "platform/cli/command_def.hpp"
#include "testkit/shell_completion/shell_completion.hpp"

namespace zib::handler_common {
namespace {

using platform::cli::ArgDef;
using platform::cli::CommandDef;
using testkit::CompletionShell;
using CompletionWords = std::vector<std::string>;

// jov-x [--profile P] [--verbose] [--trace T]
//   bucket (alias bkt) [--region R]: head [--name N] [--force], list
//   ls [--format F] [--all] PATH
//   secret (hidden)
CommandDef completion_fixture_command() {
  CommandDef bucket{"bucket"};
  bucket.hidden_alias("bkt")
      .arg(ArgDef::option("region"))
      .subcommand(CommandDef{"head"}.arg(ArgDef::option("name")).arg(ArgDef::flag("force")))
      .subcommand(CommandDef{"list"});
  CommandDef root{"jov-x"};
  // Global options belong to the root but are accepted after any subcommand, so the tree keeps
  // them apart as shared options. The hidden one takes a value, which the scripts must know
  // although they never offer it.
  root.arg(ArgDef::option("profile").global())
      .arg(ArgDef::flag("verbose").short_name('v').global())
      .arg(ArgDef::option("trace").short_name('t').hidden().global())
      .subcommand(std::move(bucket))
      .subcommand(CommandDef{"ls"}
                      .arg(ArgDef::option("format"))
                      .arg(ArgDef::flag("all"))
                      .arg(ArgDef::positional("path")))
      .subcommand(CommandDef{"secret"}.hidden());
  return root;
}

const CompletionScriptShape kFixtureShape{.set_word = "jov-x", .function_name = "_x_complete"};

// Hidden parts stay in the tree but are not offered: secret is still the third child, and --trace
// with its short form is listed among the options that take a value. Dropping them would make a
// script misread the words that follow.
TEST(CompletionTree, ReadsOptionsAliasesAndHiddenCommandsFromTheDefinitions) {
  const CompletionNode tree = completion_tree(completion_fixture_command());
  EXPECT_EQ(offered_child_names(tree), (CompletionWords{"bucket", "ls"}));
  EXPECT_EQ(tree.options, (CompletionWords{"--help"}));
  EXPECT_EQ(tree.shared_options, (CompletionWords{"--profile", "--verbose"}));
  EXPECT_EQ(tree.value_options, (CompletionWords{"--profile", "--trace", "-t"}));
  ASSERT_EQ(tree.children.size(), 3u);
  EXPECT_EQ(tree.children[0].aliases, (CompletionWords{"bkt"}));
  EXPECT_FALSE(tree.children[2].offered);
  EXPECT_EQ(tree.children[1].options, (CompletionWords{"--all", "--format", "--help"}));
}

struct CompletionCase {
  const char* what;
  CompletionWords line;  // the program first, the word being completed last
  CompletionWords offered;
};

// The leaf's own --force, --name and --help merged with the two visible global options, in sorted
// order.
const CompletionWords kFixtureHeadOptions = {"--force", "--help", "--name", "--profile", "--verbose"};

// Each line is walked from the program name to the word before the last, and the last is the
// prefix to complete. For example, in jov-x --profile p bucket the p is taken as a value, the walk
// reaches bucket, and its actions head and list are offered. The case with a separate = follows
// bash, which splits words at that sign.
const std::vector<CompletionCase> kCompletionCases = {
    {"top level, never the set word", {"jov-x", ""}, {"bucket", "ls"}},
    {"prefix", {"jov-x-cli", "b"}, {"bucket"}},
    {"a group's actions", {"jov-x", "bucket", ""}, {"head", "list"}},
    {"a hidden alias walks to its command", {"jov-x", "bkt", "l"}, {"list"}},
    {"a leaf's options and the inherited global ones", {"jov-x", "bucket", "head", ""},
     kFixtureHeadOptions},
    {"options of a group when asked with a dash", {"jov-x", "bucket", "-"},
     {"--help", "--profile", "--region", "--verbose"}},
    {"option prefix", {"jov-x", "ls", "--f"}, {"--format"}},
    {"a global option's value is skipped", {"jov-x", "--profile", "p", "bucket", ""},
     {"head", "list"}},
    {"a value given after '='", {"jov-x", "--profile", "=", "p", "bucket", ""}, {"head", "list"}},
    {"a hidden short option's value is skipped", {"jov-x", "-t", "x", "ls", "--a"}, {"--all"}},
    {"a command word as an option's value is a value", {"jov-x", "--profile", "bucket", ""},
     {"bucket", "ls"}},
    {"an option's value is not completed", {"jov-x", "bucket", "head", "--name", ""}, {}},
    {"positionals of a leaf keep its options", {"jov-x", "ls", "bucket", "--a"}, {"--all"}},
    {"a hidden command is walked, not offered", {"jov-x", "secret", "--h"}, {"--help"}},
    {"the umbrella offers the set word", {"jov-storage-uni-cli", ""}, {"jov-x"}},
    {"the umbrella by its path", {"/opt/bin/jov-storage-uni-cli", "jov"}, {"jov-x"}},
    {"the umbrella walks the set", {"jov-storage-uni-cli", "jov-x", "bucket", ""},
     {"head", "list"}},
    {"the umbrella with another set", {"jov-storage-uni-cli", "jov-y", ""}, {}},
};

// Runs every case through one real shell. Both the skip and the fatal assertions only return from
// this helper, which is enough because each test calls it and does nothing else.
void expect_completion_cases(CompletionShell shell) {
  if (!testkit::find_shell(shell)) {
    GTEST_SKIP() << testkit::shell_program(shell) << " is not installed";
  }
  const CompletionNode tree = completion_tree(completion_fixture_command());
  auto script = generate_completion_script(kFixtureShape, testkit::shell_program(shell), tree);
  ASSERT_TRUE(script);
  for (const CompletionCase& row : kCompletionCases) {
    // The case that starts the program by its full path is left out for fish.
    if (shell == CompletionShell::Fish && row.line[0].find('/') != std::string::npos) continue;
    testkit::OfferedWords offered =
        testkit::offered_words(shell, *script, kFixtureShape.function_name, row.line);
    // Stops at the first case where the shell itself did not run, since its list of words would
    // mean nothing; wrong words are only noted, so the other cases still run.
    ASSERT_TRUE(offered.ran) << row.what << ": " << offered.failure;
    EXPECT_EQ(offered.failure, "") << row.what;
    EXPECT_EQ(offered.words, row.offered) << row.what;
  }
}

TEST(CompletionScript, BashOffersWhatTheCommandReachedTakes) { expect_completion_cases(CompletionShell::Bash); }
TEST(CompletionScript, ZshOffersWhatTheCommandReachedTakes) { expect_completion_cases(CompletionShell::Zsh); }
TEST(CompletionScript, FishOffersWhatTheCommandReachedTakes) { expect_completion_cases(CompletionShell::Fish); }

TEST(CompletionScript, ScriptShapesAndShellNames) {
  const CompletionNode tree = completion_tree(completion_fixture_command());
  const CompletionScriptShape open{"jov-x", "_x_complete", true};
  // The third value decides whether the script ends with a line break: the closed bash script ends
  // right after its last word, the open zsh script with a newline.
  const CompletionScriptShape closed{"jov-x", "_x_complete", false};
  auto bash = generate_completion_script(closed, "bash", tree);
  ASSERT_TRUE(bash);
  // The function is registered for three program names: the set word, the same with -cli added,
  // and the umbrella program.
  EXPECT_TRUE(bash->ends_with("complete -F _x_complete jov-x\ncomplete -F _x_complete jov-x-cli\n"
                              "complete -F _x_complete jov-storage-uni-cli"));
  auto zsh = generate_completion_script(open, "zsh", tree);
  ASSERT_TRUE(zsh);
  EXPECT_TRUE(zsh->starts_with("#compdef jov-x jov-x-cli jov-storage-uni-cli\n"));
  EXPECT_TRUE(zsh->ends_with("\n"));
  auto pwsh = generate_completion_script(open, "powershell", tree);
  ASSERT_TRUE(pwsh);
  EXPECT_NE(pwsh->find("@('jov-x','bucket','ls')"), std::string::npos);
  // Both spellings of the shell name must give the same script.
  EXPECT_EQ(*pwsh, *generate_completion_script(open, "pwsh", tree));
  // A quote inside a PowerShell word is doubled; an empty word stays a pair of quotes.
  CompletionNode quoted;
  // The second child keeps its empty name. In the expected list it stands before it's although it
  // was added after it, so the names come out sorted.
  quoted.children.resize(2);
  quoted.children[0].name = "it's";
  auto quoted_pwsh = generate_completion_script(open, "powershell", quoted);
  ASSERT_TRUE(quoted_pwsh);
  EXPECT_NE(quoted_pwsh->find("@('jov-x','','it''s')"), std::string::npos);
  // Shell names are matched exactly, so a capital letter is enough to be refused, and the message
  // repeats the name as given.
  for (const char* refused : {"Bash", "sh", ""}) {
    auto script = generate_completion_script(open, refused, tree);
    ASSERT_FALSE(script);
    EXPECT_EQ(*script.error().text(), "unsupported completion shell '" + std::string(refused) +
                                          "': expected bash, zsh, fish, or powershell");
  }
}

}  // namespace
}  // namespace zib::handler_common
