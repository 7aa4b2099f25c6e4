// The config and skill subcommands as MCP tools of every command set,
// through the built executables over standard input and output: each
// subcommand is a tool of its own whose plan is a command line the set's
// parser takes, and the bare group, which no command line can run, is no
// tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib {
namespace {

using nlohmann::json;
using testkit::CliRunOptions;
using testkit::Executable;

// Starts three command-line executables as MCP servers and checks which config and skill tools
// they list and how calls to them are answered. command_sets() supplies one row for each
// executable, and both tests loop over the rows with a fresh home folder and the options from
// options_in(). The first test reads only the tool listing. The second sends seven calls in one
// session and then addresses the results by position, so adding or moving a call means renumbering
// the assertions below it. plan_of() and contains() turn a result into a plan and look for words
// in its command line.
struct CommandSet {
  Executable which;
  std::string tool_prefix;  // "jov_kelmor"
  // The name of an environment variable; the refusal of an executed config_set has to mention it.
  std::string config_write_opt_in;
};

const std::vector<CommandSet>& command_sets() {
  static const std::vector<CommandSet> sets = {
      {Executable::JovKelmorCli, "jov_kelmor", "JOV_KELMOR_MCP_ALLOW_CONFIG_WRITE"},
      {Executable::ZibCli, "zib", "QAVR_ZIB_MCP_ALLOW_CONFIG_WRITE"},
      {Executable::JovZibCli, "jov_zib", "JOV_ZIB_MCP_ALLOW_CONFIG_WRITE"},
  };
  return sets;
}

CliRunOptions options_in(const testkit::TempDir& home) {
  CliRunOptions options;
  options.home = home.path();
  for (const char* name : {"KELMOR_PROFILE", "KELMOR_ENDPOINT", "ZIB_PROFILE", "ZIB_ENDPOINT",
                           "QAVR_ZIB_PROFILE", "QAVR_ZIB_ENDPOINT", "NO_COLOR"}) {
    // The name is paired with nullopt, not with an empty string: a variable without a value is a
    // different setting from one set to nothing.
    options.env.emplace_back(name, std::nullopt);
  }
  return options;
}

// The pointer leads into the caller's vector, so it holds only while that vector lives unchanged.
// Null means that no tool has the name.
const json* find_tool(const std::vector<json>& tools, const std::string& name) {
  for (const json& tool : tools) {
    if (tool["name"] == name) return &tool;
  }
  return nullptr;
}

json plan_of(const json& result) {
  // With exceptions turned off, text that is not JSON gives a discarded value, so a plain error
  // message fails an expectation instead of throwing out of the test.
  return json::parse(result["content"][0].value("text", ""), nullptr, false);
}

bool contains(const json& argv, const std::vector<std::string>& run) {
  const std::vector<std::string> words = argv.get<std::vector<std::string>>();
  // The words must stand side by side and in order: {"config", "set"} is not found where another
  // word comes between them.
  return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

TEST(McpSubcommandTools, EachConfigAndSkillSubcommandIsATool) {
  for (const CommandSet& set : command_sets()) {
    SCOPED_TRACE(set.tool_prefix);
    testkit::TempDir home;
    const std::vector<json> tools = testkit::list_mcp_tools(set.which, options_in(home));
    ASSERT_FALSE(tools.empty());
    EXPECT_EQ(find_tool(tools, set.tool_prefix + "_config"), nullptr);
    EXPECT_EQ(find_tool(tools, set.tool_prefix + "_skill"), nullptr);

    struct Expected {
      std::string tool;
      std::vector<std::string> required;
      std::vector<std::string> properties;
    };
    const std::vector<Expected> expected = {
        {"config_init", {}, {}},
        {"config_show", {}, {}},
        {"config_set", {"key", "value"}, {"key", "value"}},
        {"skill_list", {}, {"language"}},
        {"skill_export", {}, {"name", "dir", "language"}},
    };
    for (const Expected& row : expected) {
      const json* tool = find_tool(tools, set.tool_prefix + "_" + row.tool);
      ASSERT_NE(tool, nullptr) << row.tool;
      const json& schema = (*tool)["inputSchema"];
      EXPECT_EQ(schema["additionalProperties"], false) << row.tool;
      // Compared as a whole array, order included. For a row with nothing required, the schema
      // must hold an empty array.
      EXPECT_EQ(schema["required"], json(row.required)) << row.tool;
      for (const std::string& property : row.properties) {
        // Only presence is checked, so a tool may offer more properties than its row lists.
        EXPECT_TRUE(schema["properties"].contains(property)) << row.tool << " " << property;
      }
      EXPECT_TRUE(schema["properties"].contains("execute")) << row.tool;
    }
  }
}

TEST(McpSubcommandTools, PlansAreCommandLinesTheParserTakes) {
  for (const CommandSet& set : command_sets()) {
    SCOPED_TRACE(set.tool_prefix);
    testkit::TempDir home;
    const std::vector<testkit::McpToolCall> calls = {
        {set.tool_prefix + "_config_set", {{"key", "region"}, {"value", "cn-test-1"}}},
        {set.tool_prefix + "_skill_export", {{"name", "ls"}, {"dir", "pack"}, {"language", "zh"}}},
        {set.tool_prefix + "_config_set", {{"key", "region"}}},
        {set.tool_prefix + "_skill_list", {{"dir", "pack"}}},
        // Executed: the commands that write nothing run as they are (show
        // reports that no configuration file exists yet).
        {set.tool_prefix + "_config_show", {{"execute", true}}},
        {set.tool_prefix + "_skill_list", {{"execute", true}, {"language", "en"}}},
        // Writing the configuration needs the server's opt-in.
        {set.tool_prefix + "_config_set", {{"execute", true}, {"key", "region"}, {"value", "cn-test-1"}}},
    };
    const testkit::McpStdioSession session = testkit::run_mcp_stdio_session(set.which, calls, options_in(home));
    ASSERT_EQ(session.results.size(), calls.size());
    // Stops here if a call got no proper answer, since the subscripts below need objects.
    for (const json& result : session.results) ASSERT_TRUE(result.is_object()) << session.server.stderr_data;

    const json set_plan = plan_of(session.results[0]);
    EXPECT_EQ(set_plan["execution_status"], "planned_not_executed");
    EXPECT_TRUE(contains(set_plan["argv"], {"config", "set"})) << set_plan.dump();
    // Looked for apart from the command words, so options may stand between "set" and the key.
    EXPECT_TRUE(contains(set_plan["argv"], {"region", "cn-test-1"})) << set_plan.dump();

    const json export_plan = plan_of(session.results[1]);
    EXPECT_TRUE(contains(export_plan["argv"], {"skill", "export"})) << export_plan.dump();
    // Option and value must form one word; "--name" followed by "ls" would not match.
    for (const char* option : {"--name=ls", "--dir=pack", "--language=zh"}) {
      EXPECT_TRUE(contains(export_plan["argv"], {option})) << export_plan.dump();
    }

    // The third call leaves out the required value; the fourth gives skill_list the dir that
    // belongs to skill_export.
    EXPECT_TRUE(session.results[2].value("isError", false));
    EXPECT_NE(session.results[2]["content"][0].value("text", "").find("missing required argument 'value'"),
              std::string::npos);
    EXPECT_TRUE(session.results[3].value("isError", false));
    EXPECT_NE(session.results[3]["content"][0].value("text", "").find("unknown argument 'dir'"), std::string::npos);

    const json shown = plan_of(session.results[4]);
    // The envelope may come on either stream, but together they must hold a single JSON value, or
    // the parse fails.
    const std::string shown_output = shown.value("stdout", "") + shown.value("stderr", "");
    const json show_envelope = json::parse(shown_output, nullptr, false);
    ASSERT_TRUE(show_envelope.is_object()) << shown.dump();
    EXPECT_EQ(show_envelope["command"], shown["command"]) << shown.dump();
    EXPECT_NE(shown["exit_code"], 6) << shown.dump();  // not a parse error
    const json listed = plan_of(session.results[5]);
    // The default is the failing answer here, true, as it is false where an error is expected: a
    // result without isError never passes.
    EXPECT_FALSE(session.results[5].value("isError", true)) << listed.dump();
    EXPECT_EQ(listed["exit_code"], 0) << listed.dump();

    EXPECT_TRUE(session.results[6].value("isError", false));
    EXPECT_NE(session.results[6]["content"][0].value("text", "").find(set.config_write_opt_in), std::string::npos)
        << session.results[6].dump();
  }
}

}  // namespace
}  // namespace zib
