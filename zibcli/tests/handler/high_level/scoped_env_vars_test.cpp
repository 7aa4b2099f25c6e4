/*
 * Checks that a guard sets its variables at once and, when it ends, puts back earlier values or
 * removes what was absent. The tests work on the real process environment and leave their
 * variables unset.
 */
#include "zibcli/src/handler/high_level/scoped_env_vars.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"

namespace zib::zibcli::handler {
namespace {

namespace env = platform::env;

constexpr std::string_view kScopedA = "ZIBCLI_SCOPED_TEST_A";
constexpr std::string_view kScopedB = "ZIBCLI_SCOPED_TEST_B";

TEST(ScopedEnvVars, SetsAllAndRestoresPreviousValuesOrRemoves) {
  env::set(kScopedA, "before");
  env::unset(kScopedB);
  {
    ScopedEnvVars guard = ScopedEnvVars::set({{kScopedA, "1"}, {kScopedB, "2"}});
    EXPECT_EQ(env::get(kScopedA), "1");
    EXPECT_EQ(env::get(kScopedB), "2");
  }
  EXPECT_EQ(env::get(kScopedA), "before");
  EXPECT_FALSE(env::get_bytes(kScopedB).has_value());
  env::unset(kScopedA);
}

TEST(ScopedEnvVars, RestoresOnceEvenWhenMovedOrRestoredEarly) {
  env::unset(kScopedA);
  {
    ScopedEnvVars first = scoped_env_var(kScopedA, "x");
    // The duty to restore moves along with the guard. The early restore() then uses it up, so both
    // destructors at the closing brace leave the variable alone.
    ScopedEnvVars moved = std::move(first);
    moved.restore();
    EXPECT_FALSE(env::get_bytes(kScopedA).has_value());
    env::set(kScopedA, "changed-after-restore");
  }
  // Neither the moved-from guard nor a second restore touches the variable.
  EXPECT_EQ(env::get(kScopedA), "changed-after-restore");
  env::unset(kScopedA);
}

TEST(ScopedEnvVars, AValueThatIsNotUtf8IsRemovedNotRestored) {
  // The byte 0xff cannot occur in UTF-8, so this earlier value is not put back.
  env::set(kScopedA, std::string("\xff\xfe", 2));
  { ScopedEnvVars guard = scoped_env_var(kScopedA, "1"); }
  EXPECT_FALSE(env::get_bytes(kScopedA).has_value());
}

}  // namespace
}  // namespace zib::zibcli::handler
