/*
 * Turns the JSON arguments of a tool call into a command line and checks the result word for word.
 * A parameter table says which names exist, which are required and which are positional, while a
 * rules object supplies the reserved names, the way an option is written and a few switches.
 * Options come out in table order, followed by "--" and the positionals. Successful calls are
 * compared as whole argument lists, refused ones by their error text.
 */
#include "meta_kit/mcp_tool_argv.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::meta_kit {
namespace {

using nlohmann::json;
using Argv = std::vector<std::string>;

// The first flag means required and the second positional: source is both, target is an optional
// positional, and the rest are options.
const std::vector<McpArgvParameter> kParameters = {
    {"action", false, false}, {"source", true, true}, {"target", false, true},
    {"max_keys", false, false}, {"recursive", false, false}, {"confirm", false, false},
};

McpArgvRules rules(McpSwitchStyle style) {
  McpArgvRules out;
  // Reserved names are accepted although they are not in the table, and they add nothing to the
  // result; dry_run in the first test leaves no flag behind.
  out.is_reserved = [](std::string_view name) { return name == "dry_run" || name == "output"; };
  // style is captured by value because the rules outlive this call. Only recursive is treated as a
  // switch; other names are written as --name=value, with underscores turned into hyphens.
  out.push_option = [style](Argv& argv, std::string_view name, const json& value) {
    return push_mcp_option(argv, name, value, name == "recursive", style);
  };
  return out;
}

std::string error_text(const McpArgvResult& result) {
  return result ? std::string("ok") : *result.error().text();
}

TEST(McpToolArgv, OptionsInParameterOrderThenThePositionalsAfterADashDash) {
  McpArgvRules r = rules(McpSwitchStyle::OnWhenTrue);
  // The arguments are given in a different order from the table, and the result follows the table:
  // action, max_keys, recursive. The number 7 for target becomes the text "7".
  auto argv = build_mcp_tool_argv({"--output=json", "ls"}, "x ls", kParameters,
                                  {{"recursive", true}, {"source", "a"}, {"target", 7}, {"max_keys", 5},
                                   {"action", "go"}, {"dry_run", true}},
                                  r);
  ASSERT_TRUE(argv) << error_text(argv);
  EXPECT_EQ(*argv, (Argv{"--output=json", "ls", "--action=go", "--max-keys=5", "--recursive", "--", "a", "7"}));

  // The subcommand word comes first; a confirmation outside the parameters
  // after the options.
  const std::vector<McpArgvParameter> auth = {{"max_keys", false, false}, {"action", false, false},
                                              {"source", true, true}};
  // The value of action now stands as a bare word right after the prefix, even though max_keys
  // comes before it in this table.
  r.subcommand = "action";
  r.confirm_after_options = true;
  argv = build_mcp_tool_argv({"auth"}, "x auth", auth,
                             {{"action", "login"}, {"source", "a"}, {"max_keys", 1}, {"confirm", "a"}}, r);
  ASSERT_TRUE(argv) << error_text(argv);
  EXPECT_EQ(*argv, (Argv{"auth", "login", "--max-keys=1", "--confirm=a", "--", "a"}));
}

TEST(McpToolArgv, PositionalArraysAndSwitchStyles) {
  McpArgvRules r = rules(McpSwitchStyle::TrueOrFalseText);
  EXPECT_EQ(error_text(build_mcp_tool_argv({}, "x ls", kParameters, {{"source", {"a", "b"}}}, r)),
            "MCP argument 'source' for MCP tool 'x ls' must be a single scalar value");
  // With arrays allowed, one positional spreads into one word per element, so {"a", "b"} gives a
  // and b after the "--".
  r.positional_arrays = true;
  auto argv = build_mcp_tool_argv({}, "x ls", kParameters, {{"source", {"a", "b"}}, {"recursive", "true"}}, r);
  ASSERT_TRUE(argv) << error_text(argv);
  EXPECT_EQ(*argv, (Argv{"--recursive", "--", "a", "b"}));
  EXPECT_EQ(error_text(build_mcp_tool_argv({}, "x ls", kParameters, {{"source", "a"}, {"recursive", "yes"}}, r)),
            "MCP argument for --recursive must be \"true\" or \"false\"");
  argv = build_mcp_tool_argv({}, "x ls", kParameters, {{"source", "a"}, {"recursive", ""}}, r);
  ASSERT_TRUE(argv);
  EXPECT_EQ(*argv, (Argv{"--", "a"}));
  // The same text "true" that turned the switch on above is ignored in this style, where the first
  // test's JSON true does turn it on.
  argv = build_mcp_tool_argv({}, "x ls", kParameters, {{"source", "a"}, {"recursive", "true"}},
                             rules(McpSwitchStyle::OnWhenTrue));
  ASSERT_TRUE(argv);
  EXPECT_EQ(*argv, (Argv{"--", "a"}));
}

TEST(McpToolArgv, RefusedCalls) {
  const McpArgvRules r = rules(McpSwitchStyle::OnWhenTrue);
  const struct {
    json arguments;
    std::string message;
  } cases[] = {
      {{{"source", "a"}, {"zzz", 1}, {"aaa", 1}}, "unknown argument 'aaa' for MCP tool 'x cp'"},
      {{{"target", "b"}}, "missing required argument 'source' for MCP tool 'x cp'"},
      {{{"source", "-rf"}}, "MCP argument 'source' for MCP tool 'x cp' must not begin with '-'"},
      {{{"source", "a"}, {"max_keys", {{"k", 1}}}}, "MCP typed command arguments must be scalar values or arrays"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_text(build_mcp_tool_argv({}, "x cp", kParameters, c.arguments, r)), c.message);
  }
  // A confirmation outside the parameters is known only where the rules take one.
  const std::vector<McpArgvParameter> plain = {{"source", true, true}};
  EXPECT_EQ(error_text(build_mcp_tool_argv({}, "x cp", plain, {{"source", "a"}, {"confirm", "a"}}, r)),
            "unknown argument 'confirm' for MCP tool 'x cp'");
}

}  // namespace
}  // namespace zib::meta_kit
