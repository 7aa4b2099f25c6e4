// The type of every MCP tool parameter of the three servers matches the
// parser's definition of the option it stands for, and an option has the
// same type in the compatibility set's tools as in the object-storage set's.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"
#include "lib/umbrella_cli.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;
using testkit::Executable;

// The tools of a server by name: {"command", "properties"}.
std::map<std::string, json> mcp_tools(Executable executable) {
  testkit::CliRunOptions options = clean_run_options();
  options.stdin_data =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05",)"
      R"("capabilities":{},"clientInfo":{"name":"types","version":"1"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"
      "\n";
  // Run directly and not through shared_run, whose memo key has no place for the input fed to the
  // child.
  const testkit::CliRun run = testkit::run_cli(executable, {"serve", "--mcp"}, options);
  std::map<std::string, json> tools;
  std::istringstream lines(run.stdout_data);
  for (std::string line; std::getline(lines, line);) {
    const json message = json::parse(line, nullptr, false);
    // Only the answer to tools/list carries id 2; the initialize answer has id 1, and lines that
    // aren't JSON objects are passed over.
    if (!message.is_object() || message.value("id", 0) != 2) continue;
    for (const json& tool : message["result"]["tools"]) tools[tool.value("name", "")] = tool;
  }
  return tools;
}

// The commands of a set by tool name, from its capabilities rows.
std::map<std::string, std::string> commands_by_tool(Executable executable, bool hyphens_too) {
  const testkit::CliRun run = shared_run(executable, {"capabilities", "--view", "full", "-o", "json"});
  const json envelope = json::parse(run.stdout_data, nullptr, false);
  std::map<std::string, std::string> commands;
  if (!envelope.is_object()) return commands;
  for (const json& row : envelope["data"]["capabilities"]) {
    const std::string command = row.value("command", "");
    std::string tool = command;
    std::replace(tool.begin(), tool.end(), ' ', '_');
    // With hyphens_too, "jov-zib bucket head" becomes "jov_zib_bucket_head"; without it, a hyphen
    // inside a command word stays in the tool name. Two commands that end up with the same tool
    // name would leave only the later one.
    if (hyphens_too) std::replace(tool.begin(), tool.end(), '-', '_');
    commands[tool] = command;
  }
  return commands;
}

std::string underscored(std::string text) {
  std::replace(text.begin(), text.end(), '-', '_');
  return text;
}

const platform::cli::ArgDef* option_named(const platform::cli::CommandDef& command, const std::string& name) {
  for (const platform::cli::ArgDef& arg : command.args()) {
    // A property may carry the option's long name or its id, with hyphens and underscores counted
    // as equal; the first argument that fits wins.
    if (arg.answers_to_long(name) || underscored(arg.id()) == underscored(name)) return &arg;
  }
  return nullptr;
}

// An option without a value parser accepts nothing here, so the numeric test below treats it as
// text.
bool parses(const platform::cli::ArgDef& arg, std::string_view text) {
  return arg.value_parser() && static_cast<bool>(arg.value_parser()(text));
}

// The properties every tool has, whatever its command.
const std::set<std::string> kToolControls = {"execute", "dry_run", "describe", "profile", "output",
                                             "region",  "endpoint", "verbose", "quiet",  "confirm"};

TEST(McpParameterTypes, EveryPropertyHasTheTypeOfItsOption) {
  const platform::cli::CommandDef root = build_umbrella_command();
  std::map<std::string, std::map<std::string, std::string>> types_by_set;  // "zib du" → name → type
  std::size_t checked = 0;
  for (Executable executable : {Executable::ZibCli, Executable::JovZibCli, Executable::JovKelmorCli}) {
    const std::map<std::string, json> tools = mcp_tools(executable);
    const std::map<std::string, std::string> commands =
        commands_by_tool(executable, executable != Executable::ZibCli);
    ASSERT_FALSE(tools.empty()) << testkit::executable_name(executable);
    for (const auto& [tool_name, tool] : tools) {
      const auto command = commands.find(tool_name);
      // A tool without a capabilities row, a command the parser doesn't define and a property
      // without an option are skipped, not failed; the count after the loops keeps such skips from
      // emptying the test.
      if (command == commands.end()) continue;
      const platform::cli::CommandDef* parsed = parser_command(root, command->second);
      if (parsed == nullptr) continue;
      for (const auto& [name, property] : tool["inputSchema"]["properties"].items()) {
        if (kToolControls.contains(name)) continue;
        const platform::cli::ArgDef* arg = option_named(*parsed, name);
        if (arg == nullptr) continue;
        const std::string type = property.value("type", "");
        const std::string where = tool_name + "." + name;
        ++checked;
        // Recorded before the switch case leaves the iteration, so booleans take part in the
        // comparison of the two sets too.
        types_by_set[command->second][name] = type;
        if (arg->action() == platform::cli::ArgAction::SetTrue) {
          EXPECT_EQ(type, "boolean") << where << ": a switch without a value";
          continue;
        }
        EXPECT_NE(type, "boolean") << where << ": an option that takes a value";
        // Told by probing the parser: either "1" or "7" is enough, as a range may exclude one of
        // them, while "x" and "7k" must be refused. A free-text parser takes "x" and a size parser
        // takes "7k", so both count as strings.
        const bool numeric = (parses(*arg, "1") || parses(*arg, "7")) && !parses(*arg, "x") && !parses(*arg, "7k");
        if (numeric) {
          EXPECT_TRUE(type == "integer" || type == "number") << where << ": a numeric option is " << type;
        } else {
          EXPECT_EQ(type, "string") << where;
        }
      }
    }
  }
  EXPECT_GT(checked, 100u);
  // The compatibility set's commands run the object-storage set's: the same
  // option has the same type in both.
  std::size_t compared = 0;
  for (const auto& [command, types] : types_by_set) {
    // The blank after "zib" keeps the test to the compatibility set; "zib du" is then looked up as
    // "jov-zib du".
    if (!command.starts_with("zib ")) continue;
    const auto twin = types_by_set.find("jov-" + command);
    if (twin == types_by_set.end()) continue;
    for (const auto& [name, type] : types) {
      const auto other = twin->second.find(name);
      // Options that only one of the two commands has are not compared.
      if (other == twin->second.end()) continue;
      ++compared;
      EXPECT_EQ(type, other->second) << command << " " << name << " and jov-" << command;
    }
  }
  // Fails if the labels of the two sets stop pairing up, when the loop would compare nothing.
  EXPECT_GT(compared, 20u);
}

}  // namespace
}  // namespace zib::uni::contract
