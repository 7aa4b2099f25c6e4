// The command lines the `jov_kelmor_auth` MCP tool plans, run through the
// drive executable against a loopback authorization server: each must be a
// line the command accepts, and do what the call asked.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "kelmor/src/handler/meta/mcp_tool_argv.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_oauth_server/fake_oauth_server.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;
using Words = std::vector<std::string>;

struct AuthTool {
  testkit::TempDir home;
  testkit::FakeOAuthServer server;

  // The tool's planned line for `arguments`, run as the server would run it.
  testkit::CliRun call(const json& arguments) {
    auto argv = build_kelmor_tool_argv(KelmorToolDefaults{}, "jov-kelmor auth", arguments);
    EXPECT_TRUE(argv) << (argv ? "" : agent::fmt_cli_error(argv.error()));
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = {{"KELMOR_AUTH_MODE", std::nullopt},       {"KELMOR_AUTH_ENDPOINT", std::nullopt},
                   {"KELMOR_DEFAULT_INSTANCE", std::nullopt}, {"KELMOR_ACCESS_TOKEN", std::nullopt},
                   {"KELMOR_REFRESH_TOKEN", std::nullopt},    {"KELMOR_ENDPOINT", std::nullopt},
                   {"ZIB_PROFILE", std::nullopt}};
    options.timeout = std::chrono::seconds(60);
    return testkit::run_cli(testkit::Executable::JovKelmorCli, argv ? *argv : Words{}, options);
  }

  static json data_of(const testkit::CliRun& run) {
    auto parsed = json::parse(run.stdout_data, nullptr, false);
    return parsed.is_discarded() ? json() : parsed.value("data", json());
  }
};

TEST(KelmorAuthToolEndToEnd, TheActionIsTheSubcommandAndItsOptionsFollowIt) {
  auto argv = build_kelmor_tool_argv(KelmorToolDefaults{}, "jov-kelmor auth",
                                     {{"action", "login"}, {"instance", "i-7"}, {"auth-mode", "oauth"}});
  ASSERT_TRUE(argv) << agent::fmt_cli_error(argv.error());
  EXPECT_EQ(*argv, (Words{"--output=json", "--profile=default", "auth", "login", "--auth-mode=oauth",
                          "--instance=i-7"}));
  // A value that could pass for an option is refused, as for any positional.
  EXPECT_FALSE(build_kelmor_tool_argv(KelmorToolDefaults{}, "jov-kelmor auth", {{"action", "--help"}}));
}

TEST(KelmorAuthToolEndToEnd, LoginStatusAndLogoutRunThroughTheExecutable) {
  AuthTool tool;
  tool.server.set_token_instance_id("i-7");
  tool.server.script_polls({testkit::PollAnswer{testkit::PollAnswer::Kind::Grant, std::nullopt, std::nullopt}});
  const testkit::CliRun login = tool.call({{"action", "login"},
                                           {"auth-mode", "oauth"},
                                           {"instance", "i-7"},
                                           {"auth-endpoint", tool.server.base_url()},
                                           {"device-name", "mcp box"}});
  ASSERT_EQ(login.exit_code, 0) << login.stderr_data << login.stdout_data;
  EXPECT_EQ(AuthTool::data_of(login)["status"], "logged_in");
  EXPECT_EQ(AuthTool::data_of(login)["instance_id"], "i-7");
  EXPECT_EQ(testkit::parse_form(tool.server.requests().front().body).at("device_name"), "mcp box");

  const json status = AuthTool::data_of(tool.call({{"action", "status"}, {"auth-mode", "oauth"}}));
  EXPECT_EQ(status["mode"], "oauth");
  EXPECT_EQ(status["access_token_expiry"], "valid");

  const testkit::CliRun preview = tool.call({{"action", "logout"}, {"auth-mode", "oauth"}, {"dry_run", true}});
  ASSERT_EQ(preview.exit_code, 0) << preview.stderr_data;
  EXPECT_EQ(AuthTool::data_of(preview)["status"], "would_log_out");
  EXPECT_EQ(AuthTool::data_of(tool.call({{"action", "logout"}, {"auth-mode", "oauth"}}))["status"], "logged_out");
}

}  // namespace
}  // namespace zib::kelmor::handler
