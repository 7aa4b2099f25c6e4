/*
 * Checks shell completion from its source to its output: the tree of offered words, the script
 * text for bash, zsh, fish and PowerShell, and the command that prints a JSON record. The tree is
 * compared with the word list taken from the catalog, so the two cannot drift apart unnoticed. The
 * script tests look at the fragments a shell depends on and not at the full text.
 */
#include "zibcli/src/handler/meta/zib_cli_completion.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::zibcli::handler {
namespace {

TEST(ZibCliCompletion, TheTreeOffersTheNineteenCommandsAndTheirActions) {
  const handler_common::CompletionNode tree = zib_cli_completion_tree();
  EXPECT_EQ(handler_common::offered_child_names(tree), zib_cli_completion_words());
  for (const handler_common::CompletionNode& child : tree.children) {
    if (child.name == "config") {
      EXPECT_EQ(handler_common::offered_child_names(child),
                (std::vector<std::string>{"init", "set", "show"}));
    }
  }
}

TEST(ZibCliCompletion, ScriptsHaveTheirOwnFunctionNames) {
  auto bash = zib_cli_completion_script("bash");
  ASSERT_TRUE(bash.has_value());
  EXPECT_NE(bash->find("complete -F _zib_cli_complete zib-cli"), std::string::npos);
  // A later definition replaces an earlier function of the same name in a shell, so a distinct
  // name keeps this script from overwriting a _zib_complete that is already loaded.
  EXPECT_EQ(bash->find("_zib_complete"), std::string::npos);
  // The bash script ends without a newline while the PowerShell one below ends with one, so code
  // that prints or joins scripts cannot assume the same ending.
  EXPECT_NE(bash->back(), '\n');
  auto zsh = zib_cli_completion_script("zsh");
  ASSERT_TRUE(zsh.has_value());
  // zsh reads the #compdef tag from the first line of a completion file, so nothing may come
  // before it.
  EXPECT_TRUE(zsh->starts_with("#compdef zib zib-cli jov-storage-uni-cli\n"));
  auto fish = zib_cli_completion_script("fish");
  ASSERT_TRUE(fish.has_value());
  EXPECT_TRUE(fish->ends_with("\ncomplete -c jov-storage-uni-cli -f -a '(_zib_cli_complete_fish)'"));
}

TEST(ZibCliCompletion, ShellNamesAreExact) {
  // Names are neither folded in case nor treated as aliases: "pwsh" is refused although
  // "powershell" is accepted.
  for (std::string_view shell : {"Bash", "pwsh", "tcsh"}) {
    auto script = zib_cli_completion_script(shell);
    ASSERT_FALSE(script.has_value()) << shell;
    EXPECT_EQ(*script.error().text(), "unsupported completion shell '" + std::string(shell) +
                                          "': expected bash, zsh, fish, or powershell");
  }
  auto powershell = zib_cli_completion_script("powershell");
  ASSERT_TRUE(powershell.has_value());
  EXPECT_NE(powershell->find("@('zib','api','capabilities',"), std::string::npos);
  EXPECT_TRUE(powershell->ends_with("}\n"));
}

TEST(ZibCliCompletion, TheCommandPrintsTheRecordAlsoUnderDryRun) {
  std::ostringstream out;
  agent::GlobalArgs args;
  // Dry run changes nothing here: the status is still "generated" and not a planned one.
  args.dry_run = true;
  jovzib::cli::CompletionArgs completion;
  completion.shell = "zsh";
  auto outcome = run_zib_cli_completion(args, completion, {out, {}});
  ASSERT_TRUE(outcome.has_value());
  const auto printed = nlohmann::json::parse(out.str());
  EXPECT_EQ(printed["command"], "zib completion");
  EXPECT_EQ(printed["data"]["command_count"], 19);
  EXPECT_EQ(printed["data"]["shell"], "zsh");
  EXPECT_EQ(printed["data"]["status"], "generated");
}

}  // namespace
}  // namespace zib::zibcli::handler
