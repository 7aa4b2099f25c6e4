// The building blocks of a tool call's child command line and input schema.

#include <gtest/gtest.h>

#include "mcp/tool_argv.hpp"
#include "mcp/tool_schema.hpp"

namespace zib::mcp {
namespace {

using nlohmann::json;

// Arrays repeat the option once per element and nulls add no word. Each value is joined to its
// option with "=", so a value that starts with a dash cannot be taken for another option.
TEST(ToolArgv, ValuesBecomeSingleOptionWords) {
  std::vector<std::string> argv;
  ASSERT_TRUE(push_argument_value(argv, "--tag", json::array({"a", 2, true, nullptr})));
  ASSERT_TRUE(push_argument_value(argv, "--x", nullptr));
  EXPECT_EQ(argv, (std::vector<std::string>{"--tag=a", "--tag=2", "--tag=true"}));
  // An object has no form as a single word, so it is refused. The size check below also shows that
  // the refused value left nothing behind in argv.
  EXPECT_FALSE(push_argument_value(argv, "--o", json::array({json::object()})));
  // With no positionals the "--" separator is left out too; the size stays at 3 until "p" arrives
  // and brings the separator with it.
  push_positionals(argv, {});
  EXPECT_EQ(argv.size(), 3u);
  push_positionals(argv, {"p"});
  EXPECT_EQ(argv.back(), "p");
  EXPECT_EQ(argv[argv.size() - 2], "--");
}

TEST(ToolArgv, PositionalWordsCannotReadAsOptions) {
  // The result has two layers: the outer one tells whether the value was accepted, the inner one
  // whether there is a word at all. Null is accepted without a word, which is why its check below
  // dereferences once.
  EXPECT_EQ(**positional_word("c", "path", "zib://b"), "zib://b");
  EXPECT_FALSE(positional_word("c", "path", "--force"));
  EXPECT_FALSE(positional_word("c", "path", json::array({"a"})));
  EXPECT_FALSE(*positional_word("c", "path", nullptr));
}

TEST(ToolArgv, RedirectsNeedTheConfiguredValueOrTheOptIn) {
  const RedirectPolicy closed{false, "OPT_IN"};
  // The scheme is matched in any case, the host is lowered, the port stays and the path and query
  // are dropped. This is the form in which configured hosts are compared.
  EXPECT_EQ(endpoint_host("HTTPS://Host.Example:8443/x?y"), "host.example:8443");
  EXPECT_FALSE(endpoint_host("https://user@host"));
  EXPECT_TRUE(check_endpoint_argument(closed, "endpoint", "http://host.example:8443", {"host.example:8443"}));
  auto refused = check_endpoint_argument(closed, "endpoint", "http://evil.example", {"host.example:8443"});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text()->find("OPT_IN=1"), std::string::npos);
  // The host and port match the configured ones, yet the user part before "@" is enough for a
  // refusal, in line with endpoint_host giving no host for such an address.
  EXPECT_FALSE(check_endpoint_argument(closed, "endpoint", "http://x@host.example:8443", {"host.example:8443"}));
  EXPECT_TRUE(check_redirect_argument(closed, "profile", "default", {"default"}));
  EXPECT_FALSE(check_redirect_argument(closed, "profile", "other", {"default"}));
  const RedirectPolicy open{true, "OPT_IN"};
  EXPECT_TRUE(check_redirect_argument(open, "profile", "other", {"default"}));
  // With the opt-in set, the list of configured values no longer matters; even an empty one lets
  // the endpoint through.
  EXPECT_TRUE(check_endpoint_argument(open, "endpoint", "http://evil.example", {}));
}

TEST(ToolArgv, CallsRunUnderTheServersProfileUnlessOptedIn) {
  const RedirectPolicy closed{false, "OPT_IN"};
  EXPECT_EQ(*call_profile(closed, json::object(), "default"), "default");
  EXPECT_EQ(*call_profile(closed, {{"profile", "default"}}, "default"), "default");
  // A profile that is not a string counts as absent, so the call runs under the server's profile
  // instead of failing.
  EXPECT_EQ(*call_profile(closed, {{"profile", 5}}, "default"), "default");
  auto refused = call_profile(closed, {{"profile", "evil"}}, "default");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text()->find("'profile' must name the server's configured value"),
            std::string::npos);
  EXPECT_EQ(*call_profile({true, "OPT_IN"}, {{"profile", "evil"}}, "default"), "evil");
}

TEST(ToolArgv, ConfigWritesNeedTheOptIn) {
  // The message is compared in full because it tells the user the ways forward, including the
  // exact variable to set; the name comes from the policy.
  auto refused = check_config_write_execution({false, "WRITE_OPT_IN"}, "jov-zib config set");
  ASSERT_FALSE(refused);
  EXPECT_EQ(agent::fmt_cli_error(refused.error()),
            "Validation error: MCP tool 'jov-zib config set' writes the configuration and is not "
            "executed by this server; plan it, run it with dry_run, or start serve with "
            "WRITE_OPT_IN=1 to allow configuration writes");
  EXPECT_TRUE(check_config_write_execution({true, "WRITE_OPT_IN"}, "jov-zib config set"));
}

TEST(ToolSchema, ClosedObjectWithTheNineGlobalArguments) {
  json properties = {{"path", tool_schema_property("string", "Target")},
                     {"quiet", tool_schema_property("string", "shadowed")}};
  add_global_tool_properties(properties);
  const json schema = closed_object_schema(std::move(properties), json::array({"path"}));
  EXPECT_EQ(schema["type"], "object");
  EXPECT_EQ(schema["additionalProperties"], false);
  EXPECT_EQ(schema["required"], json::array({"path"}));
  // Two own properties plus nine global ones make ten, not eleven, because "quiet" is in both. The
  // global definition replaces the own one, so its type turns from string to boolean.
  EXPECT_EQ(schema["properties"].size(), 10u);
  EXPECT_EQ(schema["properties"]["quiet"]["type"], "boolean");
  EXPECT_EQ(schema["properties"]["output"]["description"], "Output format, defaults to json");
  EXPECT_EQ(global_tool_properties().size(), 9u);
  EXPECT_TRUE(is_global_tool_property("dry_run"));
  EXPECT_FALSE(is_global_tool_property("dry-run"));
}

}  // namespace
}  // namespace zib::mcp
