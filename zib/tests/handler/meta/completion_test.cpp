// Completion scripts of the object-storage set.

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "zib/src/handler/meta/completion.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(ZibCompletion, WordsAreSortedUniqueAndCoverTheTree) {
  const std::vector<std::string> words = zib_completion_words();
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
  for (const char* word : {"cp", "quota", "redundancy-transition", "doctor", "get", "get-remaining-time"}) {
    EXPECT_TRUE(std::binary_search(words.begin(), words.end(), word)) << word;
  }
}

TEST(ZibCompletion, ShellNamesInAnyCase) {
  for (const char* name : {"BASH", "Bash", "bash"}) {
    auto output = generate_completion_script(name);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->shell, "bash");
    EXPECT_TRUE(output->script.starts_with("_zib_complete() {\n"));
    EXPECT_TRUE(output->script.ends_with("complete -F _zib_complete jov-storage-uni-cli\n"));
    EXPECT_NE(output->script.find("compgen -W \"--profile --region --endpoint --control-endpoint"),
              std::string::npos);
    EXPECT_EQ(output->command_count, zib_completion_words().size());
  }
  auto pwsh = generate_completion_script("pwsh");
  ASSERT_TRUE(pwsh);
  EXPECT_EQ(pwsh->shell, "pwsh");
  EXPECT_NE(pwsh->script.find("@('jov-zib','abort',"), std::string::npos);
  auto zsh = generate_completion_script("zsh");
  ASSERT_TRUE(zsh);
  EXPECT_TRUE(zsh->script.starts_with("#compdef jov-zib jov-zib-cli jov-storage-uni-cli\n"));
  EXPECT_NE(zsh->script.find("' '*::flag:(--profile"), std::string::npos);
  auto fish = generate_completion_script("fish");
  ASSERT_TRUE(fish);
  EXPECT_FALSE(fish->script.ends_with("\n"));
  EXPECT_TRUE(fish->script.ends_with("complete -c jov-zib-cli -l version"));
  EXPECT_NE(fish->script.find("complete -c jov-storage-uni-cli -f -a jov-zib\n"), std::string::npos);
}

TEST(ZibCompletion, UnknownShell) {
  for (const char* name : {"", "TCSH"}) {
    auto output = generate_completion_script(name);
    ASSERT_FALSE(output);
    EXPECT_EQ(*output.error().text(), "unsupported completion shell '" +
                                          std::string(name == std::string("TCSH") ? "tcsh" : "") +
                                          "': expected bash, zsh, fish, or powershell");
  }
}

TEST(ZibCompletion, FishLinesOfTheCompatibilitySet) {
  EXPECT_TRUE(fish_compat_completion_lines({}).empty());
  EXPECT_EQ(fish_compat_completion_lines({"ls"}),
            (std::vector<std::string>{
                "complete -c zib -f -a ls", "complete -c zib-cli -f -a ls",
                "complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from zib' -f -a ls"}));
}

}  // namespace
}  // namespace zib::jovzib::handler
