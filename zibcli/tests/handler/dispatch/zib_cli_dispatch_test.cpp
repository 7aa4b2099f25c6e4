/*
 * Calls handle_zib_cli_command in the test process, with the results stream pointed at a string,
 * and inspects the error that comes back. One test passes a config command without an action, the
 * other an ls without a target, so both end in a refusal and need no service.
 */
#include "zibcli/src/handler/dispatch/zib_cli_dispatch.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/env/environment.hpp"
#include "zibcli/src/handler/high_level/zib_cli_high_level.hpp"

namespace zib::zibcli::handler {
namespace {

namespace env = platform::env;

TEST(ZibCliDispatch, ConfigRunsOnThisSetsSurfaceWithoutTouchingTheEnvironment) {
  // Cleared before the call, so the last check shows that the handler did not set it.
  const env::EnvGuard unset = env::EnvGuard::unset("JOV_STORAGE_UNI_ZIB_CONFIG_BINARY");
  agent::GlobalArgs args;
  args.run.set = agent::CommandSetKind::ObjectStorage;  // the config handler is handed this set instead
  std::ostringstream out;
  args.run.results = &out;
  auto outcome = handle_zib_cli_command(args, jovzib::cli::ConfigCommand{});
  // With no action the config handler refuses, naming the command as this set does.
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(agent::cli_error_exit_code(outcome.error()), 6);
  const std::string message = *outcome.error().text();
  EXPECT_NE(message.find("zib config"), std::string::npos) << message;
  EXPECT_EQ(message.find("jov-zib config"), std::string::npos) << message;
  EXPECT_FALSE(env::get_bytes("JOV_STORAGE_UNI_ZIB_CONFIG_BINARY").has_value());
}

TEST(ZibCliDispatch, AHighLevelRefusalReachesTheCallerUnchanged) {
  std::ostringstream out;
  agent::GlobalArgs args;
  args.run.results = &out;
  auto outcome = handle_zib_cli_command(args, jovzib::cli::LsArgs{});
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(*outcome.error().text(),
            "zib-cli ls only supports object listing; provide zib://bucket/prefix or --bucket "
            "BUCKET");
  // The refusal travels in the returned error alone; nothing may reach the results stream.
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace zib::zibcli::handler
