// Completion scripts of the object-storage set.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zib/src/handler/meta/completion.hpp"

namespace zib::jovzib::handler {
namespace {

// Checks the completion tree and the shell scripts generated for the command set. child_named
// scans only the direct children of a node and returns a pointer into that node, or nullptr when
// no name matches, so the tree must outlive the result. The tree test reads the words offered at
// the top and under one group; the script tests pass shell names in and compare the fixed
// beginnings and endings of the output.
const handler_common::CompletionNode* child_named(const handler_common::CompletionNode& node,
                                                  std::string_view name) {
  for (const handler_common::CompletionNode& child : node.children) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

TEST(ZibCompletion, TopLevelOffersTheSixtyThreeCommandsOnly) {
  const handler_common::CompletionNode tree = zib_completion_tree();
  const std::vector<std::string> words = handler_common::offered_child_names(tree);
  EXPECT_EQ(words.size(), 63u);
  for (const char* word : {"cp", "quota", "redundancy-transition", "doctor", "bucket"}) {
    // std::binary_search needs ascending order, so this holds only while offered_child_names
    // returns sorted words.
    EXPECT_TRUE(std::binary_search(words.begin(), words.end(), word)) << word;
  }
  // Action names belong to their groups, and the set word to the umbrella.
  for (const char* word : {"get", "get-remaining-time", "jov-zib", "storgeclass"}) {
    // The misspelt alias "storgeclass" is accepted as a capabilities group but is not offered as a
    // completion word.
    EXPECT_FALSE(std::binary_search(words.begin(), words.end(), word)) << word;
  }
  const auto* quota = child_named(tree, "quota");
  ASSERT_NE(quota, nullptr);
  EXPECT_EQ(handler_common::offered_child_names(*quota), (std::vector<std::string>{"get", "set"}));
}

TEST(ZibCompletion, ShellNamesInAnyCase) {
  for (const char* name : {"BASH", "Bash", "bash"}) {
    auto output = generate_completion_script(name);
    ASSERT_TRUE(output);
    // The shell is reported in lower case, whatever case the caller used.
    EXPECT_EQ(output->shell, "bash");
    EXPECT_TRUE(output->script.ends_with("complete -F _zib_complete jov-storage-uni-cli\n"));
    EXPECT_EQ(output->command_count, 63u);
  }
  auto pwsh = generate_completion_script("pwsh");
  ASSERT_TRUE(pwsh);
  // "pwsh" is reported under the name that was asked for, not as "powershell".
  EXPECT_EQ(pwsh->shell, "pwsh");
  EXPECT_NE(pwsh->script.find("@('jov-zib','accelerator','access-monitor',"), std::string::npos);
  auto zsh = generate_completion_script("zsh");
  ASSERT_TRUE(zsh);
  EXPECT_TRUE(zsh->script.starts_with("#compdef jov-zib jov-zib-cli jov-storage-uni-cli\n"));
  EXPECT_TRUE(zsh->script.ends_with("\n"));
  auto fish = generate_completion_script("fish");
  ASSERT_TRUE(fish);
  // The fish script ends without a newline, whereas the bash and zsh scripts end with one; a
  // caller that compares or joins scripts depends on this.
  EXPECT_FALSE(fish->script.ends_with("\n"));
  EXPECT_TRUE(fish->script.ends_with("complete -c jov-storage-uni-cli -f -a '(_zib_complete_fish)'"));
}

TEST(ZibCompletion, UnknownShell) {
  for (const char* name : {"", "TCSH"}) {
    auto output = generate_completion_script(name);
    ASSERT_FALSE(output);
    // The refusal quotes the lower-cased name, so "TCSH" is reported as 'tcsh'. Wrapping the
    // literal in std::string makes the comparison one of text, not of pointers.
    EXPECT_EQ(*output.error().text(), "unsupported completion shell '" +
                                          std::string(name == std::string("TCSH") ? "tcsh" : "") +
                                          "': expected bash, zsh, fish, or powershell");
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
