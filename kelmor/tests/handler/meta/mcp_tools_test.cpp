/*
 * Checks how JSON arguments sent to an MCP tool become the command line of a child process, and
 * when that child runs at all. The argv tests pass server defaults and a JSON object to
 * build_kelmor_tool_argv and compare the resulting words or the error text. The handler tests work
 * one level up: KelmorToolCallHandler maps a tool name to its command, plans the same kind of
 * argv, and passes it to an injected runner only when execute is true. The remaining tests cover
 * shell quoting, the annotations on the offered tools and the plans for the stdio and sse
 * transports.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "kelmor/src/handler/meta/mcp_server.hpp"
#include "kelmor/src/handler/meta/mcp_tool_argv.hpp"
#include "handler_common/shell_words.hpp"
#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;
using Words = std::vector<std::string>;

// Success gives a fixed text, so a refusal case that is accepted by mistake fails the string
// comparison instead of calling error() on a result that holds a value.
std::string error_text(const ArgvResult& result) {
  return result ? std::string("(no error)") : agent::fmt_cli_error(result.error());
}

// A nlohmann json object keeps its keys sorted, so destination and include come before source and
// recursive in the input. The expected order therefore has to come from the planner and not from
// the caller. An array option gives one word per element: two include patterns become two
// --include= words.
TEST(KelmorToolArgvTest, PlansOptionsAsSingleWordsThenPositionalsAfterTheSeparator) {
  KelmorToolDefaults defaults;
  auto argv = build_kelmor_tool_argv(
      defaults, "jov-kelmor cp",
      json{{"source", "a.txt"}, {"destination", "kelmor://i/s/a.txt"}, {"recursive", true},
           {"include", {"*.txt", "*.md"}}});
  ASSERT_TRUE(argv) << error_text(argv);
  // The child is the drive program itself, so the set name is not repeated.
  EXPECT_EQ(*argv, (Words{"--output=json", "--profile=default", "cp", "--recursive", "--include=*.txt",
                          "--include=*.md", "--", "a.txt", "kelmor://i/s/a.txt"}));
}

// The server's flags are the starting point and reserved arguments adjust them. In the second case
// verbose=false removes the server's --verbose, while output=5 and dry_run="yes" have the wrong
// type and leave the defaults in force. In the third, r2 replaces r1 and --verbose stays because
// the call does not mention it. In the last, "--mcp" is joined to --transport= in one word, so the
// child cannot read it as an option of its own.
TEST(KelmorToolArgvTest, ReservedArgumentsAndServerFlags) {
  KelmorToolDefaults defaults;
  defaults.profile = "prod";
  defaults.region = "r1";
  defaults.verbose = true;
  const struct {
    json arguments;
    Words expected;
  } cases[] = {
      {json::object(), {"--output=json", "--profile=prod", "--region=r1", "--verbose", "serve"}},
      {{{"verbose", false}, {"output", 5}, {"dry_run", "yes"}},
       {"--output=json", "--profile=prod", "--region=r1", "serve"}},
      {{{"output", "yaml"}, {"profile", "prod"}, {"region", "r2"}, {"quiet", true}, {"describe", true}},
       {"--output=yaml", "--profile=prod", "--region=r2", "--describe", "--verbose", "--quiet", "serve"}},
      {{{"transport", "--mcp"}}, {"--output=json", "--profile=prod", "--region=r1", "--verbose",
                                  "serve", "--transport=--mcp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.dump());
    auto argv = build_kelmor_tool_argv(defaults, "jov-kelmor serve", c.arguments);
    ASSERT_TRUE(argv) << error_text(argv);
    EXPECT_EQ(*argv, c.expected);
  }
}

TEST(KelmorToolArgvTest, SwitchesAndNullValues) {
  KelmorToolDefaults defaults;
  // Only the JSON boolean true turns a switch on: false, the string "true" and null all leave
  // --recursive out, and none of them is an error.
  for (const json& recursive : {json(false), json("true"), json(nullptr)}) {
    auto argv = build_kelmor_tool_argv(defaults, "jov-kelmor cp",
                                       {{"source", "a"}, {"destination", "b"}, {"recursive", recursive}});
    ASSERT_TRUE(argv);
    EXPECT_EQ(*argv, (Words{"--output=json", "--profile=default", "cp", "--", "a", "b"}));
  }
  // A required positional given as null counts as present and adds nothing.
  auto argv = build_kelmor_tool_argv(defaults, "jov-kelmor cp", {{"source", nullptr}, {"destination", "b"}});
  ASSERT_TRUE(argv);
  EXPECT_EQ(argv->back(), "b");
}

// Each case must fail with exactly this text. A positional goes in as a word of its own, so it may
// not begin with '-' and may not be an array, which could bring in a second word such as
// "--force". The confirm argument is unknown to ls because only some commands take it; the rm test
// below shows one that does.
TEST(KelmorToolArgvTest, RefusesArgumentsThatCouldBecomeOptions) {
  KelmorToolDefaults defaults;
  const struct {
    const char* command;
    json arguments;
    const char* message;
  } cases[] = {
      {"jov-kelmor cp", {{"source", "a"}, {"destination", "b"}, {"depth", 1}},
       "Validation error: unknown argument 'depth' for MCP tool 'jov-kelmor cp'"},
      {"jov-kelmor cp", {{"source", "a"}},
       "Validation error: missing required argument 'destination' for MCP tool 'jov-kelmor cp'"},
      {"jov-kelmor cp", {{"source", "--force"}, {"destination", "b"}},
       "Validation error: MCP argument 'source' for MCP tool 'jov-kelmor cp' must not begin with '-'"},
      {"jov-kelmor cp", {{"source", {"a", "--force"}}, {"destination", "b"}},
       "Validation error: MCP argument 'source' for MCP tool 'jov-kelmor cp' must be a single scalar "
       "value"},
      {"jov-kelmor cp", {{"source", "a"}, {"destination", "b"}, {"include", {{{"x", 1}}}}},
       "Validation error: MCP typed command arguments must be scalar values or arrays"},
      {"jov-kelmor put", {{"content-type", "text/plain"}},
       "Validation error: missing required argument 'path' for MCP tool 'jov-kelmor put'"},
      {"jov-kelmor ls", {{"confirm", "kelmor://i"}},
       "Validation error: unknown argument 'confirm' for MCP tool 'jov-kelmor ls'"},
      {"jov-kelmor nope", json::object(), "Validation error: unknown typed MCP command 'jov-kelmor nope'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.dump());
    EXPECT_EQ(error_text(build_kelmor_tool_argv(defaults, c.command, c.arguments)), c.message);
  }
}

TEST(KelmorToolArgvTest, ConfirmReachesCriticalCommands) {
  KelmorToolDefaults defaults;
  // The confirm value is an option and so belongs before the "--" separator, while the path it
  // repeats comes after it as the positional.
  auto argv = build_kelmor_tool_argv(
      defaults, "jov-kelmor rm",
      {{"path", "kelmor://i/s/a"}, {"force", true}, {"confirm", "kelmor://i/s/a"}});
  ASSERT_TRUE(argv) << error_text(argv);
  EXPECT_EQ(*argv, (Words{"--output=json", "--profile=default", "rm", "--force",
                          "--confirm=kelmor://i/s/a", "--", "kelmor://i/s/a"}));
}

TEST(KelmorToolArgvTest, EndpointArgumentStaysOnTheProfileHost) {
  // Both variables are cleared before the defaults are built, so settings on the machine running
  // the tests cannot change which endpoints are accepted.
  platform::env::EnvGuard opt_in = platform::env::EnvGuard::unset(kAllowAnyEndpointVariable);
  platform::env::EnvGuard variable = platform::env::EnvGuard::unset("KELMOR_ENDPOINT");
  agent::GlobalArgs args;
  args.endpoint = "https://Drive.Example.com:8443/base";
  KelmorToolDefaults defaults = kelmor_tool_defaults(args, std::string("http://profile.example.net"));
  // There are two accepted hosts here: the one from the server's own arguments and the one from
  // the profile. The first value differs from the configured endpoint in letter case and path yet
  // passes; the second passes without a scheme.
  for (const char* allowed : {"https://drive.example.com:8443/other", "profile.example.net"}) {
    auto argv = build_kelmor_tool_argv(defaults, "jov-kelmor doctor", {{"endpoint", allowed}});
    ASSERT_TRUE(argv) << allowed << ": " << error_text(argv);
    // Index 2 follows --output and --profile. The endpoint is forwarded exactly as the caller
    // wrote it, not in a normalised form.
    EXPECT_EQ((*argv)[2], std::string("--endpoint=") + allowed);
  }
  // A different host, a different port on the right host, and user information in front of the
  // right host and port are each enough for a refusal.
  for (const char* refused : {"https://evil.example.com", "https://drive.example.com:9999",
                              "https://user@drive.example.com:8443"}) {
    auto argv = build_kelmor_tool_argv(defaults, "jov-kelmor doctor", {{"endpoint", refused}});
    EXPECT_FALSE(argv) << refused;
  }
  // Without the argument the server's own endpoint goes to the child.
  auto argv = build_kelmor_tool_argv(defaults, "jov-kelmor doctor", json::object());
  ASSERT_TRUE(argv);
  EXPECT_EQ((*argv)[2], "--endpoint=https://Drive.Example.com:8443/base");

  // The defaults are built again after the variable is set, so the check holds whether the
  // variable is read at that point or during the call. With the opt-in, a host matching neither
  // configured endpoint is accepted.
  platform::env::EnvGuard any = platform::env::EnvGuard::set(kAllowAnyEndpointVariable, "1");
  KelmorToolDefaults open = kelmor_tool_defaults(args, std::nullopt);
  EXPECT_TRUE(build_kelmor_tool_argv(open, "jov-kelmor doctor", {{"endpoint", "https://other.example"}}));
}

TEST(KelmorToolArgvTest, ApiRequestMustBeInlineJson) {
  testkit::TempDir dir;
  // The file exists and holds valid JSON, so the refusals below cannot be explained by a missing
  // or malformed file.
  testkit::write_file_text(dir / "req.json", R"({"secret":"x"})");
  KelmorToolDefaults defaults;
  // The request travels as a JSON string whose content is itself JSON text, not as a nested
  // object.
  auto call = [&](json request) {
    return build_kelmor_tool_argv(defaults, "jov-kelmor api",
                                  {{"group", "file"}, {"action", "list"}, {"request", request}});
  };
  auto inline_json = call(R"({"name":"demo"})");
  ASSERT_TRUE(inline_json) << error_text(inline_json);
  // Index 3 follows --output, --profile and the command word api; the text is forwarded unchanged
  // behind --request=.
  EXPECT_EQ((*inline_json)[3], R"(--request={"name":"demo"})");
  // A file URI, a bare path and plain text all fail because they are not JSON themselves. The
  // array is refused as a whole even though its first element is valid JSON, so request does not
  // expand per element the way include does.
  for (const json& refused : {json("file://" + (dir / "req.json").string()),
                              json((dir / "req.json").string()), json("not json"),
                              json::array({"{}", "file:///etc/passwd"})}) {
    EXPECT_FALSE(call(refused)) << refused.dump();
  }
}

// Words without special characters stay bare, and an empty word becomes '' so that it is not lost
// from the line. A single quote cannot be escaped inside single quotes, so the quoting closes,
// adds \' and opens again: it's becomes 'it'\''s'. The $(...) part stays inside the quotes and is
// not expanded.
TEST(ShellQuoteTest, QuotesWordsAShellWouldSplitOrExpand) {
  using handler_common::shell_quote;
  using handler_common::shell_quote_words;
  EXPECT_EQ(shell_quote("kelmor://i/s/a.txt"), "kelmor://i/s/a.txt");
  EXPECT_EQ(shell_quote(""), "''");
  EXPECT_EQ(shell_quote("a b"), "'a b'");
  EXPECT_EQ(shell_quote("it's $(rm -rf x)"), "'it'\\''s $(rm -rf x)'");
  EXPECT_EQ(shell_quote_words({"jov-kelmor-cli", "--profile", "my profile"}),
            "jov-kelmor-cli --profile 'my profile'");
}

TEST(KelmorToolCallHandlerTest, PlansByDefaultAndRunsOnlyWithExecuteTrue) {
  // The vector is shared because the handler keeps its own copy of the lambda; through the pointer
  // the test still sees what that copy recorded.
  auto runs = std::make_shared<std::vector<mcp::McpCommandRun>>();
  KelmorToolCallHandler handler(KelmorToolDefaults{}, [runs](const mcp::McpCommandRun& run) {
    runs->push_back(run);
    return mcp::McpToolCallResult(mcp::McpToolOutcome{{{"exit_code", 3}}, true});
  });
  // An execute that is no boolean is refused, not read as a plan request.
  auto refused = handler.call("jov_kelmor_ls", {{"path", "kelmor://i"}, {"execute", "true"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Validation error: MCP argument 'execute' for MCP tool 'jov-kelmor ls' must be a boolean");

  auto planned = handler.call("jov_kelmor_ls", {{"path", "kelmor://i"}});
  ASSERT_TRUE(planned) << planned.error();
  EXPECT_FALSE(planned->is_error);
  EXPECT_EQ(planned->value, (json{{"argv", {"--output=json", "--profile=default", "ls", "--", "kelmor://i"}},
                                  {"command", "jov-kelmor ls"},
                                  {"execution_status", "planned_not_executed"}}));
  // This covers both calls above: neither the refused one nor the planned one may have reached the
  // runner.
  EXPECT_TRUE(runs->empty());

  auto ran = handler.call("jov_kelmor_ls", {{"path", "kelmor://i"}, {"execute", true}});
  ASSERT_TRUE(ran);
  // A command that fails is still a successful call: the result holds a value, and the runner's
  // error flag is passed on in is_error. The run carries the command path with spaces, not the
  // tool name with underscores.
  EXPECT_TRUE(ran->is_error);
  ASSERT_EQ(runs->size(), 1u);
  EXPECT_EQ(runs->front().command, "jov-kelmor ls");
  EXPECT_EQ(runs->front().timeout, mcp::kMcpToolCommandTimeout);
  EXPECT_EQ(runs->front().args.back(), "kelmor://i");
}

TEST(KelmorToolCallHandlerTest, CallErrors) {
  // The runner returns an error of its own, so a case that got as far as running would show "must
  // not run" instead of the expected message.
  KelmorToolCallHandler handler(KelmorToolDefaults{}, [](const mcp::McpCommandRun&) {
    return mcp::McpToolCallResult(platform::Unexpected(std::string("must not run")));
  });
  const struct {
    const char* tool;
    json arguments;
    const char* message;
  } cases[] = {
      {"jov_kelmor_nope", json::object(), "Validation error: unknown MCP tool 'jov_kelmor_nope'"},
      {"jov_kelmor_cp", json::array(), "Validation error: jov_kelmor_cp arguments must be a JSON object"},
      {"jov_kelmor_cp", "x", "Validation error: jov_kelmor_cp arguments must be a JSON object"},
      {"jov_kelmor_serve", {{"execute", true}},
       "Validation error: jov_kelmor_serve MCP tool only supports planning; omit execute=true and use "
       "dry_run/describe"},
  };
  for (const auto& c : cases) {
    auto outcome = handler.call(c.tool, c.arguments);
    ASSERT_FALSE(outcome) << c.tool;
    EXPECT_EQ(outcome.error(), c.message);
  }
  // Without execute the same tool plans normally. It has no positionals here, so no "--" is added
  // and the command word is last.
  auto serve_plan = handler.call("jov_kelmor_serve", json::object());
  ASSERT_TRUE(serve_plan);
  EXPECT_EQ(serve_plan->value["argv"].back(), "serve");
}

TEST(KelmorMcpToolsTest, OneToolPerSkillWithRiskAnnotations) {
  // The listing the server shows: the offered form of its handler's tools.
  const KelmorToolCallHandler handler(KelmorToolDefaults{});
  std::vector<mcp::OfferedMcpTool> offered = meta_kit::offered_mcp_tools(handler.tools());
  // config and skill are offered as one tool per subcommand.
  ASSERT_EQ(offered.size(), 24u);
  EXPECT_EQ(offered.front().tool.name, "jov_kelmor_cp");
  EXPECT_EQ(offered.back().tool.name, "jov_kelmor_auth");
  for (const auto& tool : offered) {
    const bool critical = tool.tool.name == "jov_kelmor_rm" || tool.tool.name == "jov_kelmor_del" ||
                          tool.tool.name == "jov_kelmor_mv" || tool.tool.name == "jov_kelmor_sync";
    EXPECT_EQ(tool.destructive, critical) << tool.tool.name;
    // Read-only exactly when the command writes nothing.
    const std::set<std::string> writers = {"jov_kelmor_cp",  "jov_kelmor_mv",    "jov_kelmor_sync",
                                           "jov_kelmor_crt", "jov_kelmor_del",   "jov_kelmor_rm",
                                           "jov_kelmor_put", "jov_kelmor_mkdir", "jov_kelmor_api",
                                           "jov_kelmor_config_init", "jov_kelmor_config_set",
                                           "jov_kelmor_skill_export", "jov_kelmor_auth"};
    EXPECT_EQ(tool.read_only, !writers.contains(tool.tool.name)) << tool.tool.name;
    EXPECT_EQ(tool.tool.input_schema["type"], "object");
  }
}

// The last argument chooses the mode: true gives "mcp", false gives "registry". The port matters
// only for sse, where 9090 appears in the bind address and in both allowed hosts; for stdio it is
// dropped and the network fields are null or empty. Transport names are case-sensitive, so "SSE"
// is refused.
TEST(KelmorServePlanTest, TransportsAndRefusal) {
  auto sse = kelmor_serve_plan("sse", 9090, false);
  ASSERT_TRUE(sse);
  EXPECT_EQ((*sse)["bind"], "127.0.0.1:9090");
  EXPECT_EQ((*sse)["allowed_hosts"], json({"127.0.0.1:9090", "localhost:9090"}));
  EXPECT_EQ((*sse)["port"], 9090);
  EXPECT_EQ((*sse)["mode"], "registry");
  EXPECT_EQ((*sse)["token_output"], "stderr_once_after_bind");
  // This matches the number of catalog commands, not the three domains returned by
  // kelmor_skill_domains.
  EXPECT_EQ((*sse)["skill_domains"].size(), 21u);

  auto stdio = kelmor_serve_plan("stdio", 9090, true);
  ASSERT_TRUE(stdio);
  EXPECT_EQ((*stdio)["mode"], "mcp");
  EXPECT_TRUE((*stdio)["port"].is_null());
  EXPECT_TRUE((*stdio)["bind"].is_null());
  EXPECT_EQ((*stdio)["endpoints"], json::array());
  EXPECT_EQ((*stdio)["allowed_hosts"], json::array());
  EXPECT_EQ((*stdio)["status"], "planned_not_started");

  auto bad = kelmor_serve_plan("SSE", 1, false);
  ASSERT_FALSE(bad);
  EXPECT_EQ(agent::fmt_cli_error(bad.error()),
            "Validation error: unsupported serve transport 'SSE': expected stdio or sse");
}

}  // namespace
}  // namespace zib::kelmor::handler
