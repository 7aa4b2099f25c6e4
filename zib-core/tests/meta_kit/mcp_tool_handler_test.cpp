// The MCP tool-call handler over a small tool set: lookup, planning,
// refusals, in-process tools and the run of a child, with a recording
// runner in place of the child program.

#include "meta_kit/mcp_tool_handler.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zib::meta_kit {
namespace {

using nlohmann::json;

// The runner holds a pointer to this object, so a Recorder must outlive the handler that uses it
// and must not be moved. The tests declare it first for that reason.
struct Recorder {
  std::vector<mcp::McpCommandRun> runs;
  mcp::McpCommandRunner runner() {
    return [this](const mcp::McpCommandRun& run) -> mcp::McpToolCallResult {
      runs.push_back(run);
      return mcp::McpToolOutcome{json{{"exit_code", 0}}, false};
    };
  }
};

// The tool rows differ in how a call to them ends: t_ls can run, t_rm is stopped by the execution
// check, t_serve may only be planned and t_api is answered in process. The two flags at the end of
// a row are destructive and read-only.
McpToolSet sample_set() {
  McpToolSet set;
  set.tools = {{"t_ls", "t ls", "ls", "List", json{{"type", "object"}}, false, true},
               {"t_rm", "t rm", "rm", "Remove", json{{"type", "object"}}, true, false},
               {"t_serve", "t serve", "serve", "Serve", json::object(), false, true},
               {"t_api", "t api", "api", "Api", json::object(), false, false}};
  // Gets the catalog word, such as ls, and not the full command t ls. The "bad" key is a way to
  // make planning fail. value() throws on anything but an object, so the handler has to refuse
  // other JSON before it gets here.
  set.build_argv = [](std::string_view command, const json& arguments) -> McpArgvResult {
    if (arguments.contains("bad")) return platform::Unexpected(agent::CliError::validation("bad argument"));
    return std::vector<std::string>{std::string(command), "--", arguments.value("path", "")};
  };
  set.plan_only = {{"serve", "serve is planned only"}};
  set.check_execution = [](std::string_view command, const json&) -> McpCallCheck {
    if (command == "rm") return platform::Unexpected(agent::CliError::validation("rm needs the opt-in"));
    return {};
  };
  // Returning nullopt hands the call on to the usual planning; only api is answered here.
  set.in_process = [](const McpToolRow& tool,
                      const json& arguments) -> std::optional<mcp::McpToolCallResult> {
    if (tool.catalog_command != "api") return std::nullopt;
    return mcp::McpToolOutcome{json{{"answered", arguments}}, false};
  };
  return set;
}

// Success gives an empty text, so a call that wrongly succeeds fails the comparison with an
// expected message.
std::string failure_of(const mcp::McpToolCallResult& result) { return result ? "" : result.error(); }

TEST(McpToolHandler, PlansByDefaultAndRunsTheChildOnExecute) {
  Recorder recorder;
  McpToolCallHandler handler(sample_set(), recorder.runner());
  // Only the JSON value true executes. Null stands for leaving the key out, and neither false nor
  // the text "true" is enough, so a loosely typed argument can do no more than plan.
  for (const json& execute : {json(nullptr), json(false), json("true")}) {
    json arguments = {{"path", "a/b"}};
    if (!execute.is_null()) arguments["execute"] = execute;
    auto planned = handler.call("t_ls", arguments);
    ASSERT_TRUE(planned) << execute;
    EXPECT_EQ(planned->value, (json{{"argv", {"ls", "--", "a/b"}},
                                    {"command", "t ls"},
                                    {"execution_status", "planned_not_executed"}}));
  }
  EXPECT_TRUE(recorder.runs.empty());
  auto ran = handler.call("t_ls", {{"path", "a/b"}, {"execute", true}});
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->value, (json{{"exit_code", 0}}));
  ASSERT_EQ(recorder.runs.size(), 1u);
  EXPECT_EQ(recorder.runs[0].command, "t ls");
  // The child gets the same arguments that the plan reported, and the execute key does not leak
  // into them.
  EXPECT_EQ(recorder.runs[0].args, (std::vector<std::string>{"ls", "--", "a/b"}));
}

TEST(McpToolHandler, CallErrors) {
  Recorder recorder;
  McpToolCallHandler handler(sample_set(), recorder.runner());
  struct Case {
    const char* tool;
    json arguments;
    std::string message;
  };
  // These calls stop at different stages: the tool lookup, the shape of the arguments, building
  // the command line, the plan-only list and the execution check. The last two apply only because
  // execute is true; the same tools are planned without error below.
  const std::vector<Case> cases = {
      {"t_nope", json::object(), "Validation error: unknown MCP tool 't_nope'"},
      {"t_ls", json::array(), "Validation error: t_ls arguments must be a JSON object"},
      {"t_ls", {{"bad", 1}}, "Validation error: bad argument"},
      {"t_serve", {{"execute", true}}, "Validation error: serve is planned only"},
      {"t_rm", {{"execute", true}}, "Validation error: rm needs the opt-in"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_of(handler.call(c.tool, c.arguments)), c.message) << c.tool;
  EXPECT_TRUE(handler.call("t_rm", json::object())) << "a planned call needs no opt-in";
  EXPECT_TRUE(handler.call("t_serve", json::object()));
  // Neither the refusals nor the two plans may have reached the runner.
  EXPECT_TRUE(recorder.runs.empty());
}

TEST(McpToolHandler, InProcessToolsAnswerBeforeAnyOtherCheck) {
  Recorder recorder;
  McpToolCallHandler handler(sample_set(), recorder.runner());
  // An array would be refused for t_ls as not being a JSON object. Getting it back unchanged shows
  // that the in-process answer comes before that check.
  auto answered = handler.call("t_api", json::array({1}));
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->value, (json{{"answered", {1}}}));
  EXPECT_TRUE(recorder.runs.empty());
}

TEST(McpToolHandler, OfferedToolsKeepTheRowsInOrder) {
  // The tools are picked by index below, so the order of the rows is part of what is checked.
  // t_serve and t_api are offered too, although neither of them runs a child.
  const std::vector<mcp::OfferedMcpTool> specs = offered_mcp_tools(sample_set().tools);
  ASSERT_EQ(specs.size(), 4u);
  EXPECT_EQ(specs[1].tool.name, "t_rm");
  EXPECT_EQ(specs[1].tool.description, "Remove");
  EXPECT_EQ(specs[1].tool.input_schema, (json{{"type", "object"}}));
  EXPECT_TRUE(specs[1].destructive);
  EXPECT_FALSE(specs[1].read_only);
  EXPECT_TRUE(specs[0].read_only);
}

}  // namespace
}  // namespace zib::meta_kit
