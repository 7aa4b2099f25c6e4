/*
 * Follows an MCP tool call from its JSON arguments to the words of a child command line.
 * build_zib_cli_tool_argv checks the arguments and builds the words, ZibCliToolCallHandler decides
 * between returning them as a plan and handing them to a runner, and build_zib_cli_mcp_server
 * publishes the tools with their hints. The tests share tool_context, whose profile and endpoint
 * serve both as defaults and as the values a call is measured against. The runner is a recorder,
 * so no process is started.
 */
#include "zibcli/src/handler/meta/zib_cli_mcp_tools.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "platform/version/version.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;
using Words = std::vector<std::string>;

ZibCliToolContext tool_context() {
  ZibCliToolContext context;
  context.global.profile = "default";
  context.global.endpoint = "http://127.0.0.1:9000";
  context.endpoint_hosts = {"127.0.0.1:9000"};
  return context;
}

// Prints the command, arguments and error when the build is refused, then returns an empty list so
// the calling test can go on.
Words argv_of(const ZibCliToolContext& context, std::string_view command, const json& arguments) {
  auto argv = build_zib_cli_tool_argv(context, command, arguments);
  EXPECT_TRUE(argv.has_value()) << command << " " << arguments.dump() << ": "
                                << (argv ? "" : agent::fmt_cli_error(argv.error()));
  return argv ? *argv : Words{};
}

// The counterpart of argv_of for calls that must fail. It returns the formatted error, including
// its "Validation error: " prefix, and an empty string if the build unexpectedly succeeds.
std::string refusal_of(const ZibCliToolContext& context, std::string_view command,
                       const json& arguments) {
  auto argv = build_zib_cli_tool_argv(context, command, arguments);
  EXPECT_FALSE(argv.has_value()) << command << " " << arguments.dump();
  return argv ? std::string() : agent::fmt_cli_error(argv.error());
}

// Global options stand before the command word. A server setting that is absent adds no word, so
// the short context above gives just these three.
const Words kPrefix = {"--output=json", "--profile=default", "--endpoint=http://127.0.0.1:9000"};

Words with_prefix(const Words& rest) {
  Words out = kPrefix;
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

TEST(ZibCliMcpArgv, OptionsAreSingleWordsAndPositionalsFollowTheSeparator) {
  struct Case {
    std::string_view command;
    json arguments;
    Words expected;
  };
  // An option and its value share one word, so the meta value "k=v --force" becomes "--meta=k=v
  // --force" and switches nothing on. Arrays repeat the option once per element, and null, false,
  // "false" and "" for a switch add nothing. Option order comes from the command's definition:
  // max-depth precedes cost, although JSON keys sort the other way. An output that is not a string
  // falls back to json, while an empty string is passed on as "--output=".
  const std::vector<Case> cases = {
      {"zib ls", json::object(), with_prefix({"ls"})},
      {"zib rm",
       {{"path", "zib://bkt/p/"}, {"recursive", true}, {"include", json::array({"a", "b"})}},
       with_prefix({"rm", "--recursive", "--include=a", "--include=b", "--", "zib://bkt/p/"})},
      {"zib cp",
       {{"source", "./a"}, {"destination", "zib://b/a"}, {"no-clobber", false},
        {"meta", "k=v --force"}},
       with_prefix({"cp", "--meta=k=v --force", "--", "./a", "zib://b/a"})},
      {"zib du", {{"path", nullptr}, {"cost", true}, {"max-depth", 2}},
       with_prefix({"du", "--max-depth=2", "--cost"})},
      // switches typed as strings in the schema go over as bare flags
      {"zib du", {{"cost", "true"}}, with_prefix({"du", "--cost"})},
      {"zib rm", {{"path", "zib://bkt/p/"}, {"all-versions", "false"}, {"include-uploads", ""}},
       with_prefix({"rm", "--", "zib://bkt/p/"})},
      {"zib api", {{"group", "object"}, {"action", "list"}, {"request", "{}"}},
       with_prefix({"api", "--request={}", "--", "object", "list"})},
      {"zib completion", {{"shell", "bash"}, {"execute", "true"}},
       with_prefix({"completion", "--", "bash"})},
      {"zib config", {{"output", 5}, {"verbose", "yes"}}, with_prefix({"config"})},
      {"zib doctor", {{"output", ""}, {"region", "cn-x"}, {"quiet", true}},
       {"--output=", "--profile=default", "--region=cn-x", "--endpoint=http://127.0.0.1:9000",
        "--quiet", "doctor"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(argv_of(tool_context(), c.command, c.arguments), c.expected) << c.command;
  }
}

TEST(ZibCliMcpArgv, ServerSettingsAreTheFallbacks) {
  ZibCliToolContext context = tool_context();
  // Every global that is set here shows up in the expected words, which also fixes their order:
  // output, profile, config path, region, endpoint, then the switches.
  context.global.dry_run = true;
  context.global.verbose = true;
  context.global.region = "cn-north";
  context.global.config_path = "/etc/zib/config.toml";
  EXPECT_EQ(argv_of(context, "zib ls", json::object()),
            (Words{"--output=json", "--profile=default", "--config-path=/etc/zib/config.toml",
                   "--region=cn-north", "--endpoint=http://127.0.0.1:9000", "--dry-run",
                   "--verbose", "ls"}));
  // A boolean in the call overrides the server, so dry_run false removes --dry-run. The string
  // "no" is not a boolean and is ignored, so the server's verbose setting stays in force.
  EXPECT_EQ(argv_of(context, "zib ls", {{"dry_run", false}, {"verbose", "no"}}),
            (Words{"--output=json", "--profile=default", "--config-path=/etc/zib/config.toml",
                   "--region=cn-north", "--endpoint=http://127.0.0.1:9000", "--verbose", "ls"}));
}

TEST(ZibCliMcpArgv, RefusalsComeInTheirOrder) {
  struct Case {
    std::string_view command;
    json arguments;
    std::string message;
  };
  // Some cases break two rules at once to show which is reported. With source and bogus given but
  // destination missing, the unknown name wins over the missing one. A path that begins with "-"
  // is refused even though it would stand behind the "--" separator. For a switch given as text,
  // "yes" is an error, while "true", "false" and the empty string are accepted in the cases above.
  const std::vector<Case> cases = {
      {"zib bucket", json::object(), "Validation error: unknown typed MCP command 'zib bucket'"},
      {"zib cp", {{"source", "a"}},
       "Validation error: missing required argument 'destination' for MCP tool 'zib cp'"},
      {"zib cp", {{"source", "a"}, {"bogus", 1}},
       "Validation error: unknown argument 'bogus' for MCP tool 'zib cp'"},
      {"zib ls", {{"max_keys", 1}},
       "Validation error: unknown argument 'max_keys' for MCP tool 'zib ls'"},
      {"zib put", {{"path", "zib://b/k"}, {"meta", {{"a", "b"}}}},
       "Validation error: MCP typed command arguments must be scalar values or arrays"},
      {"zib ls", {{"path", "--endpoint=http://evil"}},
       "Validation error: MCP argument 'path' for MCP tool 'zib ls' must not begin with '-'"},
      {"zib ls", {{"endpoint", "http://attacker.example"}},
       "Validation error: MCP argument 'endpoint' must name the server's configured value; start "
       "serve with QAVR_ZIB_MCP_ALLOW_ANY_ENDPOINT=1 to allow other values"},
      {"zib ls", {{"profile", "prod"}},
       "Validation error: MCP argument 'profile' must name the server's configured value; start "
       "serve with QAVR_ZIB_MCP_ALLOW_ANY_ENDPOINT=1 to allow other values"},
      {"zib du", {{"cost", "yes"}}, "Validation error: MCP argument for --cost must be \"true\" or \"false\""},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal_of(tool_context(), c.command, c.arguments), c.message);

  // The server's own endpoint and profile may be named; with the opt-in, any.
  EXPECT_FALSE(argv_of(tool_context(), "zib ls",
                       {{"endpoint", "https://127.0.0.1:9000/x"}, {"profile", "default"}})
                   .empty());
  ZibCliToolContext open = tool_context();
  // With this flag the same kind of endpoint and profile refused above are passed on unchanged, in
  // place of the server's own values.
  open.allow_redirect = true;
  EXPECT_EQ(argv_of(open, "zib ls", {{"endpoint", "http://other:1"}, {"profile", "prod"}}),
            (Words{"--output=json", "--profile=prod", "--endpoint=http://other:1", "ls"}));
}

TEST(ZibCliMcpArgv, PositionalParametersByCommand) {
  // A positional value is written after "--" without its name. Whether a name is positional
  // depends on the command: path is for zib presign but not for zib cp, which takes source and
  // destination. The command must match in case as well, so "zib LS" has no positional parameters.
  EXPECT_TRUE(is_positional_tool_parameter("zib sync", "destination"));
  EXPECT_TRUE(is_positional_tool_parameter("zib presign", "path"));
  EXPECT_TRUE(is_positional_tool_parameter("zib api", "action"));
  EXPECT_FALSE(is_positional_tool_parameter("zib cp", "path"));
  EXPECT_FALSE(is_positional_tool_parameter("zib serve", "port"));
  EXPECT_FALSE(is_positional_tool_parameter("zib LS", "path"));
}

// Stands in for the real process runner. The list sits behind a shared pointer because the handler
// receives its own copy of the callable; a plain member would leave the test looking at an empty
// list.
struct RecordingRunner {
  std::shared_ptr<std::vector<mcp::McpCommandRun>> runs =
      std::make_shared<std::vector<mcp::McpCommandRun>>();

  mcp::McpCommandRunner runner() const {
    return [runs = runs](const mcp::McpCommandRun& run) -> mcp::McpToolCallResult {
      runs->push_back(run);
      // Returns a marked failure so a test can tell that the handler passes the runner's result
      // through instead of making one of its own.
      return mcp::McpToolOutcome{{{"exit_code", 4}}, true};
    };
  }
};

TEST(ZibCliMcpExecutor, PlansByDefaultAndRunsOnlyOnExecuteTrue) {
  RecordingRunner recorder;
  ZibCliToolCallHandler handler(tool_context(), recorder.runner());
  // With execute left out, the call gives the plan: the same words that a real run would receive,
  // together with the command and a status saying it was not run.
  auto planned = handler.call("zib_ls", json::object());
  ASSERT_TRUE(planned.has_value());
  EXPECT_FALSE(planned->is_error);
  EXPECT_EQ(planned->value, json({{"argv", with_prefix({"ls"})},
                                  {"command", "zib ls"},
                                  {"execution_status", "planned_not_executed"}}));
  // An execute that is no boolean is refused, not read as a plan request.
  for (const json& arguments : {json{{"execute", "true"}}, json{{"execute", 1}}}) {
    // The handler itself checks the type of execute. The argv builder drops that argument whatever
    // its type, as the completion case above shows, so without this check the text "true" would
    // quietly produce a plan.
    auto refused = handler.call("zib_ls", arguments);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Validation error: MCP argument 'execute' for MCP tool 'zib ls' must be a boolean");
  }
  // Neither the plan nor the two refused calls may have reached the runner. Checking before the
  // executed call also means the later count of one belongs to that call alone.
  EXPECT_TRUE(recorder.runs->empty());

  auto executed = handler.call("zib_stat", {{"path", "zib://b/k"}, {"execute", true}});
  ASSERT_TRUE(executed.has_value());
  // A command that ran and failed is still a successful tool call: the outcome has a value, and
  // the failure is carried in is_error.
  EXPECT_TRUE(executed->is_error);
  ASSERT_EQ(recorder.runs->size(), 1u);
  const mcp::McpCommandRun& run = recorder.runs->front();
  EXPECT_EQ(run.command, "zib stat");
  EXPECT_EQ(run.args, with_prefix({"stat", "--", "zib://b/k"}));
  // The handler leaves the program empty and supplies the words and a limit of 300 seconds, so a
  // runner has to choose the executable itself.
  EXPECT_TRUE(run.program.empty());
  EXPECT_EQ(run.timeout, std::chrono::seconds(300));
}

TEST(ZibCliMcpExecutor, RefusalsBecomeFailureTexts) {
  RecordingRunner recorder;
  ZibCliToolCallHandler handler(tool_context(), recorder.runner());
  struct Case {
    std::string tool;
    json arguments;
    std::string message;
  };
  // An array is refused even when it is empty, because arguments must be an object. zib_serve is a
  // known tool that can be planned but not executed, and the last line of the test confirms that
  // the same tool succeeds without execute.
  const std::vector<Case> cases = {
      {"zib_bucket", json::object(), "Validation error: unknown MCP tool 'zib_bucket'"},
      {"zib_ls", json::array(), "Validation error: zib_ls arguments must be a JSON object"},
      {"zib_serve", {{"execute", true}},
       "Validation error: zib_serve MCP tool only supports planning; omit execute=true and use "
       "dry_run/describe"},
  };
  for (const Case& c : cases) {
    auto outcome = handler.call(c.tool, c.arguments);
    ASSERT_FALSE(outcome.has_value()) << c.tool;
    EXPECT_EQ(outcome.error(), c.message);
  }
  EXPECT_TRUE(recorder.runs->empty());
  EXPECT_TRUE(handler.call("zib_serve", json::object()).has_value());
}

// A destructive tool runs the command with what the call gives: the child's
// own guard decides, and `force` and `confirm` reach it as options.
TEST(ZibCliMcpExecutor, DestructiveToolsRunTheirCommandWithForceAndConfirm) {
  struct Case {
    std::string tool;
    json arguments;
    Words argv;
  };
  // The first case has neither force nor confirm and still reaches the runner, so nothing is held
  // back at this level. The expected words contain no trace of execute, which is used up by the
  // handler. The options keep the order of the command's definition, and the confirm text is
  // carried over exactly as given.
  const std::vector<Case> cases = {
      {"zib_rm", {{"path", "zib://b/p/"}, {"execute", true}}, with_prefix({"rm", "--", "zib://b/p/"})},
      {"zib_rm",
       {{"path", "zib://b/p/"}, {"recursive", true}, {"force", true}, {"confirm", "zib://b/p/"}, {"execute", true}},
       with_prefix({"rm", "--recursive", "--force", "--confirm=zib://b/p/", "--", "zib://b/p/"})},
      {"zib_mv",
       {{"source", "zib://b/a"}, {"destination", "zib://b/c"}, {"force", true}, {"confirm", "zib://b/a"},
        {"execute", true}},
       with_prefix({"mv", "--force", "--confirm=zib://b/a", "--", "zib://b/a", "zib://b/c"})},
      {"zib_sync",
       {{"source", "zib://b/a/"}, {"destination", "zib://b/c/"}, {"delete", true}, {"force", true},
        {"confirm", "zib://b/c/"}, {"execute", true}},
       with_prefix({"sync", "--delete", "--force", "--confirm=zib://b/c/", "--", "zib://b/a/", "zib://b/c/"})},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case keeps the count at one and makes front() the run of this
    // case.
    RecordingRunner recorder;
    ZibCliToolCallHandler handler(tool_context(), recorder.runner());
    auto outcome = handler.call(c.tool, c.arguments);
    ASSERT_TRUE(outcome.has_value()) << c.tool << ": " << outcome.error();
    ASSERT_EQ(recorder.runs->size(), 1u) << c.tool;
    EXPECT_EQ(recorder.runs->front().args, c.argv) << c.tool << " " << c.arguments.dump();
  }
}

TEST(ZibCliMcpServer, OneToolPerCommandOrSubcommandWithTheirHints) {
  const mcp::McpServerHandler server = build_zib_cli_mcp_server(tool_context());
  EXPECT_EQ(server.name, "zib-cli");
  EXPECT_EQ(server.version, std::string(platform::product_version()));
  // config and skill are offered as one tool per subcommand.
  ASSERT_EQ(server.tools->size(), 22u);
  for (const mcp::McpTool& tool : *server.tools) {
    // The two hints are independent. zib_cp, for example, writes and so is not read-only, but it
    // is not marked destructive either. A new command that writes has to be added to the list
    // below, and to this one as well if it is destructive.
    const bool destructive = tool.name == "zib_mv" ||
                             tool.name == "zib_sync" || tool.name == "zib_rm";
    ASSERT_TRUE(tool.annotations.has_value());
    EXPECT_EQ(tool.annotations->destructive_hint, destructive) << tool.name;
    // Read-only exactly when the command writes nothing.
    const bool writes = destructive || tool.name == "zib_cp" || tool.name == "zib_put" || tool.name == "zib_mkdir" ||
                        tool.name == "zib_config_init" || tool.name == "zib_config_set" ||
                        tool.name == "zib_skill_export";
    EXPECT_EQ(tool.annotations->read_only_hint, !writes) << tool.name;
    EXPECT_EQ(tool.input_schema["properties"]["execute"]["type"], "boolean");
  }
  // The tools keep the catalog order with the subcommands in place of their parents, so the first
  // and last tools are those of the first and last catalog commands.
  EXPECT_EQ(server.tools->front().name, "zib_cp");
  EXPECT_EQ(server.tools->back().name, "zib_doctor");
}

}  // namespace
}  // namespace zib::zibcli::handler
