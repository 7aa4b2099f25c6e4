// What the three MCP servers tell agents about their tools: a tool is
// read-only exactly when its command writes nothing, by the same rule in
// every server. The tools are listed by the built executables over standard
// input and output and held against what each command does.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;
using testkit::Executable;

// The tools of a server's tools/list, by name.
std::map<std::string, json> listed_tools(Executable executable) {
  testkit::CliRunOptions options = clean_run_options();
  options.stdin_data = testkit::mcp_stdio_session_input({}) +
                       R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" "\n";
  testkit::CliRun served = testkit::run_cli(executable, {"serve", "--mcp"}, options);
  EXPECT_EQ(served.exit_code, 0) << served.stderr_data;
  std::map<std::string, json> tools;
  std::istringstream lines(served.stdout_data);
  for (std::string line; std::getline(lines, line);) {
    const json message = json::parse(line, nullptr, false);
    if (!message.is_object() || message.value("id", 0) != 2) continue;
    for (const json& tool : message["result"]["tools"]) tools[tool["name"]] = tool;
  }
  return tools;
}

// Tool name to command path ("jov_zib_bucket_head" to "jov-zib bucket head").
std::map<std::string, std::string> tool_commands(Executable executable) {
  testkit::CliRun listed = testkit::run_cli(executable, {"skill", "list", "-o", "json"}, clean_run_options());
  const json skills = json::parse(listed.stdout_data, nullptr, false);
  std::map<std::string, std::string> commands;
  if (!skills.is_object()) return commands;
  for (const json& skill : skills["data"]["skills"]) commands[skill["name"]] = skill["command"];
  // A group that runs only with a subcommand is offered as one tool per
  // subcommand: "jov_kelmor_config_set" for "jov-kelmor config set".
  for (const auto& [name, command] : std::map<std::string, std::string>(commands)) {
    for (const char* word : {"init", "show", "set", "list", "export"}) {
      commands.emplace(name + "_" + word, command + " " + word);
    }
  }
  return commands;
}

bool read_only(const json& tool) { return tool["annotations"].value("readOnlyHint", false); }

// The words of a command path after the set word.
std::string words_after_set(const std::string& command) {
  const std::size_t blank = command.find(' ');
  return blank == std::string::npos ? std::string() : command.substr(blank + 1);
}

// The same command word means the same effect in every set.
const std::set<std::string> kWriters = {
    "cp", "mv", "sync", "mkdir", "put", "rm", "crt", "del", "mb", "rb", "restore", "auth",
    "config", "config init", "config set", "skill", "skill export", "object download"};
const std::set<std::string> kReaders = {"ls", "stat", "du", "find", "cat", "capabilities", "completion",
                                        "doctor", "config show", "skill list"};

// The verbs of an action (its first hyphen-separated piece) whose effect is
// plain from the name alone.
const std::set<std::string> kReadVerbs = {"get", "list", "head", "stat", "info", "location"};
const std::set<std::string> kWriteVerbs = {"create", "delete", "set",   "put",    "bind",  "unbind",
                                           "abort",  "complete", "upload", "append", "copy", "rename",
                                           "modify", "seal",   "link",  "fetch",  "remove"};

TEST(McpReadOnly, AToolIsReadOnlyExactlyWhenItsCommandWritesNothing) {
  std::size_t checked = 0;
  for (const Executable executable : {Executable::ZibCli, Executable::JovZibCli, Executable::JovKelmorCli}) {
    const std::map<std::string, json> tools = listed_tools(executable);
    const std::map<std::string, std::string> commands = tool_commands(executable);
    ASSERT_FALSE(tools.empty()) << testkit::executable_name(executable);
    for (const auto& [name, tool] : tools) {
      SCOPED_TRACE(name);
      const auto command = commands.find(name);
      ASSERT_NE(command, commands.end());
      const std::string words = words_after_set(command->second);
      // A destructive tool writes.
      if (tool["annotations"].value("destructiveHint", false)) {
        EXPECT_FALSE(read_only(tool));
      }
      if (kWriters.contains(words)) {
        EXPECT_FALSE(read_only(tool)) << command->second << " writes";
      }
      if (kReaders.contains(words)) {
        EXPECT_TRUE(read_only(tool)) << command->second << " only reads";
      }
      const std::size_t blank = words.find(' ');
      if (blank != std::string::npos) {
        const std::string action = words.substr(blank + 1);
        const std::string verb = action.substr(0, action.find('-'));
        if (kReadVerbs.contains(verb)) {
          EXPECT_TRUE(read_only(tool)) << command->second << " only reads";
        }
        if (kWriteVerbs.contains(verb)) {
          EXPECT_FALSE(read_only(tool)) << command->second << " writes";
        }
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 330u);
}

}  // namespace
}  // namespace zib::uni::contract
