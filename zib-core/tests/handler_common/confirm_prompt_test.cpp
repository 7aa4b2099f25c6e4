/*
 * Checks how a yes/no prompt reads a typed answer, when a console counts as interactive, and how
 * an exact confirmation value is compared. String streams take the terminal's place, so each
 * answer is fixed before the call and the prompt can be compared byte for byte. Refusals come back
 * as error values, and their texts are checked too.
 */
#include "handler_common/confirm_prompt.hpp"

#include <sstream>

#include <gtest/gtest.h>

namespace zib::handler_common {
namespace {

// The message stays empty when the prompt let the command proceed; the prompt field holds all that
// was written to the console, also after a refusal.
struct Answered {
  bool proceeded = false;
  std::string message;
  std::string prompt;
};

Answered ask(const std::string& typed) {
  std::istringstream input(typed);
  std::ostringstream prompt;
  ConfirmConsole console{&input, &prompt, true, true};
  auto result = prompt_for_yes(console, "⚠ destructive command 'jov-kelmor rm' targeting 'x'");
  // The error is read on a refusal alone, as a successful result carries none.
  return Answered{static_cast<bool>(result), result ? "" : *result.error().text(), prompt.str()};
}

TEST(ConfirmPrompt, AnswersThatProceedAndThatCancel) {
  // Case and surrounding blanks do not matter, and the last answer shows that a line cut off by
  // the end of input still counts.
  for (const std::string yes : {"y\n", "YES\n", "  yes  \n", "Y"}) {
    EXPECT_TRUE(ask(yes).proceeded) << yes;
  }
  // The refusal quotes the answer after trimming, so " yess \n" is reported as 'yess'; a near miss
  // is not taken for a yes.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"no\n", "operation cancelled by user (received 'no')"},
      {"\n", "operation cancelled by user (received '')"},
      {"", "operation cancelled by user (received '')"},
      {" yess \n", "operation cancelled by user (received 'yess')"},
  };
  for (const auto& [typed, message] : refusals) {
    const Answered answered = ask(typed);
    EXPECT_FALSE(answered.proceeded);
    EXPECT_EQ(answered.message, message);
  }
  EXPECT_EQ(ask("y\n").prompt,
            "⚠ destructive command 'jov-kelmor rm' targeting 'x'\n  Type 'yes' to proceed: ");
}

// Ctrl-D ends the input without the line end a typed answer echoes: the
// prompt gets one, so what follows starts on a line of its own. Refusals
// are told apart from other validation errors.
TEST(ConfirmPrompt, EndOfInputEndsThePromptLineAndIsACancellation) {
  const std::string heading = "⚠ destructive command 'jov-kelmor rm' targeting 'x'\n  Type 'yes' to proceed: ";
  EXPECT_EQ(ask("").prompt, heading + "\n");
  EXPECT_EQ(ask("no\n").prompt, heading);
  std::istringstream input("");
  std::ostringstream prompt;
  ConfirmConsole console{&input, &prompt, true, true};
  auto refused = prompt_for_yes(console, "h");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(is_user_cancellation(refused.error()));
  // Neither half is enough alone: a validation error with another text is no cancellation, nor is
  // the cancellation text in an error of another kind.
  EXPECT_FALSE(is_user_cancellation(agent::CliError::validation("invalid bucket name")));
  EXPECT_FALSE(is_user_cancellation(agent::CliError::unknown("operation cancelled by user (received 'x')")));
}

TEST(ConfirmPrompt, InteractiveNeedsBothTerminalsAndNoQuiet) {
  // The streams may be null here because the decision rests on the two terminal flags and the
  // quiet argument.
  EXPECT_TRUE(is_interactive({nullptr, nullptr, true, true}, false));
  EXPECT_FALSE(is_interactive({nullptr, nullptr, true, true}, true));
  EXPECT_FALSE(is_interactive({nullptr, nullptr, false, true}, false));
  EXPECT_FALSE(is_interactive({nullptr, nullptr, true, false}, false));
}

TEST(ConfirmPrompt, ExactConfirmation) {
  EXPECT_TRUE(require_exact_confirm(std::string("kelmor://a/b/c"), "kelmor://a/b/c", "L", "m"));
  auto missing = require_exact_confirm(std::nullopt, "t", "L", "needs confirm");
  ASSERT_FALSE(missing);
  EXPECT_EQ(*missing.error().text(), "needs confirm");
  // The comparison is literal: one trailing slash makes the value differ.
  auto differs = require_exact_confirm(std::string("kelmor://a/b/c/"), "kelmor://a/b/c",
                                       "jov-kelmor rm", "m");
  ASSERT_FALSE(differs);
  EXPECT_EQ(*differs.error().text(),
            "--confirm 'kelmor://a/b/c/' does not match the critical resource 'kelmor://a/b/c' "
            "for jov-kelmor rm");
}

}  // namespace
}  // namespace zib::handler_common
