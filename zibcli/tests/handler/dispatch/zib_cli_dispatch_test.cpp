#include "zibcli/src/handler/dispatch/zib_cli_dispatch.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/env/environment.hpp"
#include "zibcli/src/handler/high_level/zib_cli_high_level.hpp"

namespace zib::zibcli::handler {
namespace {

namespace env = platform::env;

TEST(ZibCliDispatch, ConfigRunsUnderThisSetsConfigurationAndRestoresTheVariable) {
  env::unset(kConfigBinaryVariable);
  std::ostringstream out;
  auto outcome = handle_zib_cli_command({}, jovzib::cli::ConfigCommand{}, {out, {}});
  // With no action the config handler refuses; the variable is unset again.
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(agent::cli_error_exit_code(outcome.error()), 6);
  EXPECT_FALSE(env::get_bytes(kConfigBinaryVariable).has_value());

  env::set(kConfigBinaryVariable, "zib");
  (void)handle_zib_cli_command({}, jovzib::cli::ConfigCommand{}, {out, {}});
  EXPECT_EQ(env::get(kConfigBinaryVariable), "zib");
  env::unset(kConfigBinaryVariable);
}

TEST(ZibCliDispatch, AHighLevelRefusalReachesTheCallerUnchanged) {
  std::ostringstream out;
  auto outcome = handle_zib_cli_command({}, jovzib::cli::LsArgs{}, {out, {}});
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(*outcome.error().text(),
            "zib-cli ls only supports object listing; provide zib://bucket/prefix or --bucket "
            "BUCKET");
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace zib::zibcli::handler
