// The object-storage MCP tools: serve plans, child command lines, the
// endpoint and profile opt-in, and the api tool.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/handler/meta/mcp_server.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

// The host list is fixed to zib.example.com whatever endpoint is passed, so a call's endpoint
// argument is judged against that host. allow_redirect keeps its default here, and the redirect
// test relies on that default being closed.
ZibToolDefaults defaults_with(const std::string& endpoint) {
  ZibToolDefaults defaults;
  defaults.global.endpoint = endpoint;
  defaults.endpoint_hosts = {"zib.example.com"};
  return defaults;
}

// Gives an empty string on success, so it can be streamed after an assertion as well as compared
// with an expected refusal. The text is dereferenced, so the helper fits just those errors that
// carry one.
std::string failure_text(const ArgvResult& result) {
  return result ? std::string() : *result.error().text();
}

TEST(ZibServe, PlanPerTransport) {
  const json stdio = plan_serve(cli::ServeArgs{});
  EXPECT_EQ(stdio["mode"], "registry");
  EXPECT_TRUE(stdio["port"].is_null());
  EXPECT_EQ(stdio["endpoints"], json::array());
  const json sse = plan_serve(cli::ServeArgs{true, "sse", 9090});
  EXPECT_EQ(sse["mode"], "mcp");
  EXPECT_EQ(sse["bind"], "127.0.0.1:9090");
  EXPECT_EQ(sse["allowed_hosts"], json::array({"127.0.0.1:9090", "localhost:9090"}));
  EXPECT_EQ(sse["capabilities"], 29);
  EXPECT_EQ(sse["groups"], 63);
}

TEST(ZibToolArgv, GlobalOptionsThenWordsThenOptionsThenPositionals) {
  ZibToolDefaults defaults = defaults_with("https://zib.example.com");
  defaults.global.verbose = true;
  defaults.global.jov_zib_auth_mode = "unified";
  // The call's own output and no_color land among the global options before the word ls, while the
  // auth mode from the defaults follows it. The path comes last, behind the -- separator, so the
  // child reads it as a positional.
  auto argv = build_typed_argv(defaults, "jov-zib ls",
                               {{"path", "zib://b/p"}, {"output", "table"}, {"no_color", true}});
  ASSERT_TRUE(argv) << failure_text(argv);
  EXPECT_EQ(*argv, (std::vector<std::string>{"--output=table", "--profile=default",
                                             "--endpoint=https://zib.example.com", "--verbose",
                                             "--no-color=true", "ls", "--auth-mode=unified", "--",
                                             "zib://b/p"}));
  // The defaults still have verbose switched on, so this shows that an explicit false in a call
  // overrides the server's value and drops the flag.
  auto quiet = build_typed_argv(defaults, "jov-zib ls", {{"verbose", false}});
  ASSERT_TRUE(quiet);
  EXPECT_EQ(std::count(quiet->begin(), quiet->end(), "--verbose"), 0);
}

TEST(ZibToolArgv, SchemaSpellingOfOptionsIsAccepted) {
  const ZibToolDefaults defaults = defaults_with("https://zib.example.com");
  // The schema spells the option with a dash, and the argument builder takes that form as well as
  // the underscore form.
  auto argv = build_typed_argv(defaults, "jov-zib ls", {{"max-keys", 5}, {"path", "zib://b"}});
  ASSERT_TRUE(argv) << failure_text(argv);
  EXPECT_NE(std::find(argv->begin(), argv->end(), "--max-keys=5"), argv->end());
  // Giving one option under both spellings is refused, so neither 5 nor 6 silently wins.
  EXPECT_FALSE(build_typed_argv(defaults, "jov-zib ls", {{"max-keys", 5}, {"max_keys", 6}}));
}

TEST(ZibToolArgv, Refusals) {
  const ZibToolDefaults defaults = defaults_with("https://zib.example.com");
  EXPECT_EQ(failure_text(build_typed_argv(defaults, "jov-zib nope", json::object())),
            "unknown typed MCP command 'jov-zib nope'");
  // The JSON object keeps its keys sorted, so yy is reported first although zz was written first.
  EXPECT_EQ(failure_text(build_typed_argv(defaults, "jov-zib ls", {{"zz", 1}, {"yy", 2}})),
            "unknown argument 'yy' for MCP tool 'jov-zib ls'");
  EXPECT_EQ(failure_text(build_typed_argv(defaults, "jov-zib completion", json::object())),
            "missing required argument 'shell' for MCP tool 'jov-zib completion'");
  // A value that looks like an option is refused outright, even though positionals are placed
  // after the -- separator.
  EXPECT_EQ(failure_text(build_typed_argv(defaults, "jov-zib ls", {{"path", "--force"}})),
            "MCP argument 'path' for MCP tool 'jov-zib ls' must not begin with '-'");
}

TEST(ZibToolArgv, CallsCannotRedirectSignedRequests) {
  ZibToolDefaults defaults = defaults_with("https://zib.example.com");
  // The doubled braces make each entry an object with one pair, so the loop tests one redirecting
  // argument at a time.
  const json redirects[] = {{{"endpoint", "https://attacker.example"}},
                            {{"control_endpoint", "https://attacker.example"}},
                            {{"profile", "other"}}};
  for (const json& arguments : redirects) {
    auto argv = build_typed_argv(defaults, "jov-zib ls", arguments);
    ASSERT_FALSE(argv) << arguments.dump();
    // The refusal has to name the opt-in variable, so that whoever runs the server learns what to
    // set.
    EXPECT_NE(failure_text(argv).find(std::string(kZibMcpAllowRedirectVariable)), std::string::npos);
  }
  // The server's own values are fine.
  EXPECT_TRUE(build_typed_argv(defaults, "jov-zib ls", {{"endpoint", "http://ZIB.example.com/x"}}));
  EXPECT_TRUE(build_typed_argv(defaults, "jov-zib ls", {{"profile", "default"}}));
  // The opt-in at server start lets a call name other values.
  defaults.allow_redirect = true;
  for (const json& arguments : redirects) EXPECT_TRUE(build_typed_argv(defaults, "jov-zib ls", arguments));
}

TEST(ZibToolCalls, PlanExecuteAndApi) {
  // Both records are captured by reference in the handler's callbacks, so they are declared before
  // it and outlive it.
  std::vector<mcp::McpCommandRun> runs;
  bool api_executed = false;
  ZibToolCallHandler handler(
      defaults_with("https://zib.example.com"),
      [&](const agent::GlobalArgs&, const cli::ApiArgs& api, bool execute) -> platform::Expected<json, agent::CliError> {
        api_executed = execute;
        return json{{"group", api.group}, {"request", api.request.value_or("")}, {"describe", api.describe}};
      },
      [&](const mcp::McpCommandRun& run) -> mcp::McpToolCallResult {
        runs.push_back(run);
        return mcp::McpToolOutcome{json{{"exit_code", 1}}, true};
      });
  // Without execute the handler answers with a plan and the runner is not reached.
  auto planned = handler.call("jov_zib_ls", {{"path", "zib://b"}});
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned->value["execution_status"], "planned_not_executed");
  EXPECT_TRUE(runs.empty());
  auto executed = handler.call("jov_zib_ls", {{"path", "zib://b"}, {"execute", true}});
  ASSERT_TRUE(executed);
  EXPECT_TRUE(executed->is_error);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].command, "jov-zib ls");

  // The request is given as an object but reaches the executor as compact JSON text. With no group
  // named the handler fills in raw, and without execute it asks for a description.
  auto api = handler.call("jov_zib_api", {{"request", {{"path", "/x"}}}});
  ASSERT_TRUE(api);
  EXPECT_EQ(api->value["group"], "raw");
  EXPECT_EQ(api->value["request"], R"({"path":"/x"})");
  EXPECT_EQ(api->value["describe"], true);
  EXPECT_FALSE(api_executed);
  // A request may be an object or a string; the number 5 is neither and is refused by the handler.
  EXPECT_EQ(handler.call("jov_zib_api", {{"request", 5}}).error(),
            "Validation error: jov_zib_api request must be a JSON object or JSON string");
  EXPECT_EQ(handler.call("jov_zib_ls", json::array()).error(),
            "Validation error: jov_zib_ls arguments must be a JSON object");
  EXPECT_EQ(handler.call("nope", json::object()).error(), "Validation error: unknown MCP tool 'nope'");
}

}  // namespace
}  // namespace zib::jovzib::handler
