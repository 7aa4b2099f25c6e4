#include "kelmor/src/handler/model/example_prefix.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"

namespace zib::kelmor::handler {
namespace {

using platform::env::EnvGuard;

// The prefix variable set to `prefix`, or removed when there is none.
EnvGuard prefix_guard(std::optional<std::string_view> prefix) {
  return prefix ? EnvGuard::set(kKelmorExamplePrefixVariable, *prefix)
                : EnvGuard::unset(kKelmorExamplePrefixVariable);
}

struct PrefixCase {
  std::optional<std::string_view> prefix;
  std::string_view input;
  std::string_view expected;
};

TEST(KelmorExamplePrefix, ComesFromTheVariableOrTheLongProgramName) {
  {
    auto guard = prefix_guard(std::nullopt);
    EXPECT_EQ(kelmor_example_prefix(), "jov-kelmor-cli");
  }
  {
    auto guard = prefix_guard("jov-storage-uni-cli jov-kelmor");
    EXPECT_EQ(kelmor_example_prefix(), "jov-storage-uni-cli jov-kelmor");
  }
  {
    auto guard = prefix_guard("  spaced  ");
    EXPECT_EQ(kelmor_example_prefix(), "  spaced  ");
  }
  {
    auto guard = prefix_guard("");
    EXPECT_EQ(kelmor_example_prefix(), "");
  }
}

TEST(KelmorExamplePrefix, PublicCommandReplacesOnlyALeadingProgramName) {
  const PrefixCase cases[] = {
      {std::nullopt, "jov-kelmor ls", "jov-kelmor-cli ls"},
      {std::nullopt, "jov-kelmor-cli ls", "jov-kelmor-cli ls"},
      {"kl", "jov-kelmor ls kelmor://a", "kl ls kelmor://a"},
      {"kl", "jov-kelmor-cli ls", "kl ls"},
      {"kl", "jov-storage-uni-cli jov-kelmor ls", "kl ls"},
      {"jov-storage-uni-cli jov-kelmor", "jov-kelmor ls", "jov-storage-uni-cli jov-kelmor ls"},
      {"", "jov-kelmor doctor", " doctor"},
      {"kl", "jov-kelmor ", "kl "},
      {"kl", "jov-kelmor", "jov-kelmor"},
      {"kl", "jov-kelmorx ls", "jov-kelmorx ls"},
      {"kl", "Jov-kelmor ls", "Jov-kelmor ls"},
      {"kl", "jov-kelmor  ls", "kl  ls"},
      {"kl", "jov login", "jov login"},
      {"kl", "run jov-kelmor ls", "run jov-kelmor ls"},
  };
  for (const PrefixCase& c : cases) {
    auto guard = prefix_guard(c.prefix);
    EXPECT_EQ(public_kelmor_command(c.input), c.expected) << c.input;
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
    auto guard = prefix_guard(c.prefix);
    EXPECT_EQ(rewrite_kelmor_example(c.input), c.expected) << c.input;
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
