// The global options at the head of a tool call's command line.

#include "meta_kit/mcp_call_options.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zib::meta_kit {
namespace {

using nlohmann::json;

// Each endpoint row gives the argument name, the flag, the server's own value and the hosts a call
// may choose. control_endpoint has neither a value nor hosts, so it adds no flag by default and
// any value for it counts as a redirect.
McpCallDefaults server_defaults() {
  McpCallDefaults defaults;
  defaults.redirect = {false, "OPT_IN"};
  defaults.profile = "default";
  defaults.config_path = "/c/config.toml";
  defaults.region = "r1";
  defaults.endpoints = {{"endpoint", "--endpoint", "https://own.example", {"own.example", "other.example"}},
                        {"control_endpoint", "--control-endpoint", std::nullopt, {}}};
  defaults.quiet = true;
  return defaults;
}

TEST(McpCallOptions, TheServersValuesUnlessTheCallGivesAllowedOnes) {
  struct Case {
    json arguments;
    std::vector<std::string> argv;
  };
  // The second call changes region freely and names an endpoint whose host is on the allowed list.
  // The host is compared without regard to case, and scheme and path do not matter, yet the flag
  // carries the text exactly as given. quiet set to false removes the server's default --quiet.
  const std::vector<Case> cases = {
      {json::object(),
       {"--output=json", "--profile=default", "--config-path=/c/config.toml", "--region=r1",
        "--endpoint=https://own.example", "--quiet"}},
      {{{"output", "yaml"},
        {"region", "r2"},
        {"endpoint", "http://OTHER.example/x"},
        {"quiet", false},
        {"dry_run", true}},
       {"--output=yaml", "--profile=default", "--config-path=/c/config.toml", "--region=r2",
        "--endpoint=http://OTHER.example/x", "--dry-run"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv;
    ASSERT_TRUE(push_mcp_call_options(argv, server_defaults(), c.arguments)) << c.arguments;
    EXPECT_EQ(argv, c.argv) << c.arguments;
  }
}

TEST(McpCallOptions, ARedirectNeedsTheOptIn) {
  // Three ways to leave the server's setup: a host off the list, another profile, and an endpoint
  // with no allowed hosts. The refusal must name the opt-in so that the user knows what to set.
  for (const json& arguments : {json{{"endpoint", "https://evil.example"}}, json{{"profile", "prod"}},
                                json{{"control_endpoint", "https://evil.example"}}}) {
    std::vector<std::string> argv;
    auto refused = push_mcp_call_options(argv, server_defaults(), arguments);
    ASSERT_FALSE(refused) << arguments;
    EXPECT_NE(agent::fmt_cli_error(refused.error()).find("OPT_IN"), std::string::npos)
        << agent::fmt_cli_error(refused.error());
    McpCallDefaults opted_in = server_defaults();
    opted_in.redirect.allow_any = true;
    // The second attempt starts from an empty list, whatever the refused one may have pushed.
    argv.clear();
    EXPECT_TRUE(push_mcp_call_options(argv, opted_in, arguments)) << arguments;
  }
}

}  // namespace
}  // namespace zib::meta_kit
