// The building blocks of a tool call's child command line.

#include <gtest/gtest.h>

#include "mcp/tool_argv.hpp"

namespace zib::mcp {
namespace {

using nlohmann::json;

TEST(ToolArgv, ValuesBecomeSingleOptionWords) {
  std::vector<std::string> argv;
  ASSERT_TRUE(push_argument_value(argv, "--tag", json::array({"a", 2, true, nullptr})));
  ASSERT_TRUE(push_argument_value(argv, "--x", nullptr));
  EXPECT_EQ(argv, (std::vector<std::string>{"--tag=a", "--tag=2", "--tag=true"}));
  EXPECT_FALSE(push_argument_value(argv, "--o", json::array({json::object()})));
  push_positionals(argv, {});
  EXPECT_EQ(argv.size(), 3u);
  push_positionals(argv, {"p"});
  EXPECT_EQ(argv.back(), "p");
  EXPECT_EQ(argv[argv.size() - 2], "--");
}

TEST(ToolArgv, PositionalWordsCannotReadAsOptions) {
  EXPECT_EQ(**positional_word("c", "path", "zib://b"), "zib://b");
  EXPECT_FALSE(positional_word("c", "path", "--force"));
  EXPECT_FALSE(positional_word("c", "path", json::array({"a"})));
  EXPECT_FALSE(*positional_word("c", "path", nullptr));
}

TEST(ToolArgv, RedirectsNeedTheConfiguredValueOrTheOptIn) {
  const RedirectPolicy closed{false, "OPT_IN"};
  EXPECT_EQ(endpoint_host("HTTPS://Host.Example:8443/x?y"), "host.example:8443");
  EXPECT_FALSE(endpoint_host("https://user@host"));
  EXPECT_TRUE(check_endpoint_argument(closed, "endpoint", "http://host.example:8443", {"host.example:8443"}));
  auto refused = check_endpoint_argument(closed, "endpoint", "http://evil.example", {"host.example:8443"});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text()->find("OPT_IN=1"), std::string::npos);
  EXPECT_FALSE(check_endpoint_argument(closed, "endpoint", "http://x@host.example:8443", {"host.example:8443"}));
  EXPECT_TRUE(check_redirect_argument(closed, "profile", "default", {"default"}));
  EXPECT_FALSE(check_redirect_argument(closed, "profile", "other", {"default"}));
  const RedirectPolicy open{true, "OPT_IN"};
  EXPECT_TRUE(check_redirect_argument(open, "profile", "other", {"default"}));
  EXPECT_TRUE(check_endpoint_argument(open, "endpoint", "http://evil.example", {}));
}

}  // namespace
}  // namespace zib::mcp
