// Completion scripts shaped by each command set.

#include <gtest/gtest.h>

#include "handler_common/completion_script.hpp"

namespace zib::handler_common {
namespace {

TEST(CompletionScript, ShapeDecidesFlagsAndFinalLineBreak) {
  const CompletionScriptShape bare{"jov-x", "_x_complete", {}, false};
  const CompletionScriptShape flagged{"jov-x", "_x_complete", {"--help", "-q"}, true};
  auto plain = generate_completion_script(bare, "bash", {"a", "b"});
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->ends_with("complete -F _x_complete jov-storage-uni-cli"));
  EXPECT_EQ(plain->find("== -*"), std::string::npos);
  auto with_flags = generate_completion_script(flagged, "bash", {"a"});
  ASSERT_TRUE(with_flags);
  EXPECT_NE(with_flags->find("compgen -W \"--help -q\""), std::string::npos);
  EXPECT_TRUE(with_flags->ends_with("\n"));
  auto fish = generate_completion_script(flagged, "fish", {"a"});
  ASSERT_TRUE(fish);
  EXPECT_EQ(*fish,
            "complete -c jov-x -f -a a\ncomplete -c jov-x-cli -f -a a\n"
            "complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from jov-x' -f -a a\n"
            "complete -c jov-storage-uni-cli -f -a jov-x\n"
            "complete -c jov-x -l help\ncomplete -c jov-x-cli -l help\n"
            "complete -c jov-x -l q\ncomplete -c jov-x-cli -l q");
  auto pwsh = generate_completion_script(bare, "powershell", {"it's"});
  ASSERT_TRUE(pwsh);
  EXPECT_NE(pwsh->find("@('jov-x','it''s')"), std::string::npos);
  EXPECT_FALSE(generate_completion_script(bare, "Bash", {}));
}

}  // namespace
}  // namespace zib::handler_common
