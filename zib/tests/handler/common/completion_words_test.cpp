/*
 * Pins shell completion text: fish gets one line for each of three programs, the last bound to the
 * jov-zib subcommand, and PowerShell words are single-quoted with inner quotes doubled.
 */
#include "zib/src/handler/common/completion_words.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

TEST(CompletionWords, FishLinesAndPowerShellWords) {
  EXPECT_EQ(fish_completion_lines("cp"),
            (std::array<std::string, 3>{
                "complete -c jov-zib -f -a cp", "complete -c jov-zib-cli -f -a cp",
                "complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from jov-zib' -f -a cp"}));
  EXPECT_EQ(powershell_word("it's"), "'it''s'");
  EXPECT_EQ(powershell_word(""), "''");
}

}  // namespace
}  // namespace zib::jovzib::handler
