/*
 * Checks how command text is rewritten to the program prefix the user types. Table rows go through
 * public_kelmor_command, which looks only at the start of a command, or rewrite_kelmor_example,
 * which covers a whole example line with its pipes. A failing row prints its input, which tells it
 * from the others in the loop.
 */
#include "kelmor/src/handler/model/example_prefix.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zib::kelmor::handler {
namespace {

// None stands for the program name, the prefix of a program started as the
// drive set.
struct PrefixCase {
  std::optional<std::string_view> prefix;
  std::string_view input;
  std::string_view expected;
};

// The name must stand first, in exact case and with a blank after it: "jov-kelmor " becomes "kl ",
// while a bare "jov-kelmor" and "jov-kelmorx ls" stay. The whole launcher form goes at once, so
// "jov-storage-uni-cli jov-kelmor ls" gives "kl ls". Blanks after the name are kept as they are.
TEST(KelmorExamplePrefix, PublicCommandReplacesOnlyALeadingProgramName) {
  const PrefixCase cases[] = {
      {std::nullopt, "jov-kelmor ls", "jov-kelmor-cli ls"},
      {std::nullopt, "jov-kelmor-cli ls", "jov-kelmor-cli ls"},
      {"kl", "jov-kelmor ls kelmor://a", "kl ls kelmor://a"},
      {"kl", "jov-kelmor-cli ls", "kl ls"},
      {"kl", "jov-storage-uni-cli jov-kelmor ls", "kl ls"},
      {"jov-storage-uni-cli jov-kelmor", "jov-kelmor ls", "jov-storage-uni-cli jov-kelmor ls"},
      {"", "jov-kelmor doctor", " doctor"},
      {"  spaced  ", "jov-kelmor doctor", "  spaced   doctor"},
      {"kl", "jov-kelmor ", "kl "},
      {"kl", "jov-kelmor", "jov-kelmor"},
      {"kl", "jov-kelmorx ls", "jov-kelmorx ls"},
      {"kl", "Jov-kelmor ls", "Jov-kelmor ls"},
      {"kl", "jov-kelmor  ls", "kl  ls"},
      {"kl", "jov login", "jov login"},
      {"kl", "run jov-kelmor ls", "run jov-kelmor ls"},
  };
  for (const PrefixCase& c : cases) {
    // Only a missing prefix falls back to the default. An empty one is used as given and leaves
    // the separating blank, as in " doctor".
    EXPECT_EQ(public_kelmor_command(c.input, c.prefix.value_or(kDefaultKelmorExamplePrefix)), c.expected)
        << c.input;
  }
}

TEST(KelmorExamplePrefix, RewriteReplacesEveryProgramNameInAnExample) {
  const PrefixCase cases[] = {
      {std::nullopt, "jov-kelmor-cli cp ./a.txt kelmor://inst/space/docs/a.txt",
       "jov-kelmor-cli cp ./a.txt kelmor://inst/space/docs/a.txt"},
      {"kl", "jov-kelmor-cli cp ./a.txt kelmor://inst/space/docs/a.txt",
       "kl cp ./a.txt kelmor://inst/space/docs/a.txt"},
      {"kl",
       "jov-kelmor-cli cat kelmor://inst/space/docs/a.txt | gzip | jov-kelmor-cli put "
       "kelmor://inst/space/docs/a.txt.gz",
       "kl cat kelmor://inst/space/docs/a.txt | gzip | kl put kelmor://inst/space/docs/a.txt.gz"},
      {"kl", "jov-kelmor cat x | jov-kelmor put y", "kl cat x | kl put y"},
      {"kl", "jov-storage-uni-cli jov-kelmor ls | jov-storage-uni-cli jov-kelmor stat",
       "kl ls | kl stat"},
      {"", "jov-kelmor-cli config show", " config show"},
      {"jov-storage-uni-cli jov-kelmor", "jov-kelmor-cli ls | jov-kelmor-cli stat",
       "jov-storage-uni-cli jov-kelmor ls | jov-storage-uni-cli jov-kelmor stat"},
      {"kl", "jov login", "jov login"},
  };
  for (const PrefixCase& c : cases) {
    EXPECT_EQ(rewrite_kelmor_example(c.input, c.prefix.value_or(kDefaultKelmorExamplePrefix)), c.expected)
        << c.input;
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
