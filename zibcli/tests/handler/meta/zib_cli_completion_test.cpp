#include "zibcli/src/handler/meta/zib_cli_completion.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

namespace zib::zibcli::handler {
namespace {

constexpr std::string_view kZibWords =
    "api capabilities cat completion config cp doctor du find ls mkdir mv presign put rm serve "
    "skill stat sync";

TEST(ZibCliCompletion, BashAndZshOfferTheNineteenWordsInByteOrder) {
  auto bash = zib_cli_completion_script("bash");
  ASSERT_TRUE(bash.has_value());
  EXPECT_NE(bash->find("compgen -W \"" + std::string(kZibWords) + "\""), std::string::npos);
  EXPECT_NE(bash->find("complete -F _zib_complete zib-cli"), std::string::npos);
  EXPECT_NE(bash->back(), '\n');
  auto zsh = zib_cli_completion_script("zsh");
  ASSERT_TRUE(zsh.has_value());
  EXPECT_EQ(*zsh, "#compdef zib zib-cli jov-storage-uni-cli\n_arguments '1:command:(zib " +
                      std::string(kZibWords) + ")'");
}

TEST(ZibCliCompletion, FishHasThreeLinesAWordAndOneClosingLine) {
  auto fish = zib_cli_completion_script("fish");
  ASSERT_TRUE(fish.has_value());
  EXPECT_EQ(fish->rfind("complete -c zib -f -a api\n", 0), 0u);
  EXPECT_TRUE(fish->ends_with("\ncomplete -c jov-storage-uni-cli -f -a zib"));
  EXPECT_EQ(std::count(fish->begin(), fish->end(), '\n'), 57);
}

TEST(ZibCliCompletion, ShellNamesAreExact) {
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
