// The object-storage set's MCP tool schemas and describe records against
// its own command-line parser, through the built executable: every listed
// parameter is one the command takes, every option the command takes is
// listed, and a parameter is required where the command cannot run without
// it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"

namespace zib::jovzib::mcp_schema_test {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

CliRunOptions clean_environment() {
  CliRunOptions options;
  for (const char* name : {"ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH",
                           "ZIB_ENDPOINT", "ZIB_REGION", "ZIB_ACCESS_KEY", "ZIB_SECRET_KEY",
                           "ZIB_CONTROL_ENDPOINT", "ZIB_ACCOUNT_ID", "ZIB_AUTH_MODE", "NO_COLOR"}) {
    options.env.emplace_back(name, std::nullopt);
  }
  return options;
}

CliRun run(std::vector<std::string> args) {
  args.insert(args.end(), {"-o", "json"});
  return testkit::run_cli(Executable::JovZibCli, std::move(args), clean_environment());
}

json envelope_of(const CliRun& result) {
  const std::string& text = result.stdout_data.empty() ? result.stderr_data : result.stdout_data;
  json value = json::parse(text, nullptr, false);
  EXPECT_TRUE(value.is_object()) << result.stdout_data << result.stderr_data;
  return value;
}

// The arguments a call may give besides the command's parameters.
const std::set<std::string>& reserved_arguments() {
  static const std::set<std::string> names = {"control_endpoint", "describe", "dry_run", "endpoint",
                                              "execute",          "no_color", "output",  "profile",
                                              "quiet",            "region",   "verbose"};
  return names;
}

// "max-keys" and "max_keys" name the same option.
std::string folded(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// The parser's parameters of every leaf command, from the capabilities
// record that holds the command tree.
std::map<std::string, json> parser_leaves() {
  const json caps = envelope_of(run({"capabilities", "--view", "full"}));
  std::map<std::string, json> leaves;
  std::vector<json> pending(caps["data"]["commands"].begin(), caps["data"]["commands"].end());
  while (!pending.empty()) {
    json node = std::move(pending.back());
    pending.pop_back();
    if (node["subcommands"].empty()) leaves[node["command"].get<std::string>()] = node["parameters"];
    for (const json& child : node["subcommands"]) pending.push_back(child);
  }
  return leaves;
}

const json* parser_parameter(const json& parameters, const std::string& listed) {
  for (const json& parameter : parameters) {
    if (folded(parameter["name"].get<std::string>()) == folded(listed)) return &parameter;
    if (parameter["long"].is_string() && parameter["long"].get<std::string>() == listed) return &parameter;
  }
  return nullptr;
}

// One listed parameter: name, required mark.
struct Listed {
  std::string name;
  bool required = false;
};

// The drift between what a record lists and what the parser takes, one
// line per finding.
std::vector<std::string> drift(const std::vector<Listed>& listed, const json& parser) {
  std::vector<std::string> findings;
  std::set<const json*> covered;
  for (const Listed& entry : listed) {
    const json* parameter = parser_parameter(parser, entry.name);
    if (parameter == nullptr) {
      findings.push_back("lists '" + entry.name + "', which the command does not take");
      continue;
    }
    covered.insert(parameter);
    if ((*parameter)["required"].get<bool>() && !entry.required) {
      findings.push_back("'" + entry.name + "' is required by the parser but not marked required");
    }
    // Whether a positional value is needed is the parser's to say; an
    // option may be needed by the command although the parser leaves it
    // optional (a request body, a data-plane bucket).
    if ((*parameter)["positional"].get<bool>() && entry.required && !(*parameter)["required"].get<bool>()) {
      findings.push_back("marks '" + entry.name + "' required, which the parser leaves optional");
    }
  }
  for (const json& parameter : parser) {
    if (covered.contains(&parameter)) continue;
    const std::string name = parameter["long"].is_string() ? parameter["long"].get<std::string>()
                                                            : parameter["name"].get<std::string>();
    if (reserved_arguments().contains(folded(name))) continue;  // a global option the call carries
    findings.push_back("does not list '" + name + "', which the command takes");
  }
  return findings;
}

std::string tool_command(const std::string& tool_name, const std::map<std::string, json>& leaves) {
  for (const auto& [command, parameters] : leaves) {
    std::string name = command;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), '-', '_');
    if (name == tool_name) return command;
  }
  return "";
}

// A value of the listed type.
json sample_value(const json& property) {
  const std::string type = property.value("type", "string");
  if (type == "boolean") return true;
  if (type == "integer") return 1;
  return "sample";
}

TEST(ZibMcpSchema, EveryToolListsWhatItsCommandTakes) {
  const std::map<std::string, json> leaves = parser_leaves();
  const std::vector<json> tools = testkit::list_mcp_tools(Executable::JovZibCli, clean_environment());
  ASSERT_GT(tools.size(), 100u);

  std::vector<testkit::McpToolCall> calls;
  for (const json& tool : tools) {
    const std::string name = tool["name"];
    if (name == "jov_zib_api") continue;  // maps its arguments onto the api request in process
    const std::string command = tool_command(name, leaves);
    ASSERT_FALSE(command.empty()) << name;
    const json& schema = tool["inputSchema"];
    std::vector<Listed> listed;
    json arguments = json::object();
    for (const auto& [property, definition] : schema["properties"].items()) {
      if (reserved_arguments().contains(property) || property == "confirm") continue;
      const json& required = schema["required"];
      listed.push_back({property, std::find(required.begin(), required.end(), property) != required.end()});
      arguments[property] = sample_value(definition);
    }
    for (const std::string& finding : drift(listed, leaves.at(command))) {
      ADD_FAILURE() << "tool " << name << " " << finding;
    }
    calls.push_back({name, arguments});
  }

  // Each tool takes every parameter its schema lists.
  const testkit::McpStdioSession session =
      testkit::run_mcp_stdio_session(Executable::JovZibCli, calls, clean_environment());
  ASSERT_EQ(session.results.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const json& result = session.results[i];
    ASSERT_TRUE(result.is_object()) << calls[i].name;
    const std::string text = result["content"][0].value("text", "");
    EXPECT_EQ(text.find("unknown argument"), std::string::npos) << calls[i].name << ": " << text;
  }
}

TEST(ZibMcpSchema, DescribeListsWhatTheCommandTakes) {
  const std::map<std::string, json> leaves = parser_leaves();
  for (const char* command :
       {"jov-zib cp", "jov-zib mv", "jov-zib sync", "jov-zib mb", "jov-zib rb", "jov-zib mkdir", "jov-zib rm",
        "jov-zib ls", "jov-zib stat", "jov-zib du", "jov-zib find", "jov-zib cat", "jov-zib put",
        "jov-zib presign", "jov-zib restore", "jov-zib config init", "jov-zib config show",
        "jov-zib config set", "jov-zib skill list", "jov-zib skill export"}) {
    std::vector<std::string> words = {"--describe"};
    std::string rest = std::string(command).substr(std::string("jov-zib ").size());
    for (std::size_t start = 0; start <= rest.size();) {
      const std::size_t end = std::min(rest.find(' ', start), rest.size());
      words.push_back(rest.substr(start, end - start));
      start = end + 1;
    }
    const json described = envelope_of(run(words));
    ASSERT_TRUE(described["data"].is_object()) << command << described.dump();
    std::vector<Listed> listed;
    for (const json& parameter : described["data"].value("parameters", json::array())) {
      listed.push_back({parameter["name"], parameter.value("required", false)});
    }
    for (const std::string& finding : drift(listed, leaves.at(command))) {
      ADD_FAILURE() << "describe of " << command << " " << finding;
    }
  }
}

TEST(ZibMcpSchema, SchemasAreClosedAndRefusalsNameTheKeyAsSent) {
  const std::vector<json> tools = testkit::list_mcp_tools(Executable::JovZibCli, clean_environment());
  ASSERT_FALSE(tools.empty());
  for (const json& tool : tools) {
    const json& schema = tool["inputSchema"];
    EXPECT_EQ(schema["additionalProperties"], false) << tool["name"];
    // A closed schema lists every argument the server takes besides the
    // command's parameters.
    for (const std::string& name : reserved_arguments()) {
      EXPECT_TRUE(schema["properties"].contains(name)) << tool["name"] << " " << name;
    }
  }

  struct Case {
    json arguments;
    std::string refusal;  // empty: planned
  };
  const std::vector<Case> cases = {
      {{{"bogus-key", 1}}, "unknown argument 'bogus-key' for MCP tool 'jov-zib ls'"},
      {{{"bogus_key", 1}}, "unknown argument 'bogus_key' for MCP tool 'jov-zib ls'"},
      {{{"Max-Keys", 1}}, "unknown argument 'Max-Keys' for MCP tool 'jov-zib ls'"},
      {{{"max-keys", 5}, {"output", "json"}, {"dry_run", true}}, ""},
      {{{"max_keys", 5}}, ""},
  };
  std::vector<testkit::McpToolCall> calls;
  for (const Case& c : cases) calls.push_back({"jov_zib_ls", c.arguments});
  const testkit::McpStdioSession session =
      testkit::run_mcp_stdio_session(Executable::JovZibCli, calls, clean_environment());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& result = session.results[i];
    ASSERT_TRUE(result.is_object()) << i;
    const std::string text = result["content"][0].value("text", "");
    if (cases[i].refusal.empty()) {
      EXPECT_FALSE(result.value("isError", false)) << text;
      EXPECT_NE(text.find("--max-keys=5"), std::string::npos) << text;
    } else {
      EXPECT_TRUE(result.value("isError", false)) << text;
      EXPECT_EQ(text, "Validation error: " + cases[i].refusal);
    }
  }
}

// The compatibility set's mkdir parses the same options and describes them
// so: the folder is the path or --bucket with --key, and its marker's content
// type is fixed rather than an option.
TEST(ZibMcpSchema, CompatibilityMkdirDescribesItsOptions) {
  const CliRun described =
      testkit::run_cli(Executable::ZibCli, {"mkdir", "--describe", "-o", "json"}, clean_environment());
  const json parameters = envelope_of(described)["data"]["parameters"];
  std::map<std::string, std::pair<bool, std::string>> listed;
  for (const json& parameter : parameters) listed[parameter["name"]] = {parameter["required"], parameter["location"]};
  const std::map<std::string, std::pair<bool, std::string>> expected = {
      {"path", {false, "path"}}, {"bucket", {false, "flag"}}, {"key", {false, "flag"}}, {"parents", {false, "flag"}}};
  EXPECT_EQ(listed, expected) << parameters.dump();
}

// The bucket argument of mb and rb is a bucket URI: the parser refuses a bare
// name, and every text that describes the argument says so.
TEST(ZibBucketTarget, MbAndRbDescribeTheUriTheParserTakes) {
  const std::map<std::string, json> leaves = parser_leaves();
  const std::vector<json> tools = testkit::list_mcp_tools(Executable::JovZibCli, clean_environment());
  for (const std::string command : {"mb", "rb"}) {
    const json& parser = leaves.at("jov-zib " + command);
    const json* bucket = parser_parameter(parser, "bucket");
    ASSERT_NE(bucket, nullptr);
    const std::string help = (*bucket)["description"];
    EXPECT_NE(help.find("zib://bucket"), std::string::npos) << help;

    const json described = envelope_of(run({command, "--describe"}));
    for (const json& parameter : described["data"]["parameters"]) {
      if (parameter["name"] == "bucket") { EXPECT_EQ(parameter["description"], help) << command; }
    }
    for (const json& tool : tools) {
      if (tool["name"] != "jov_zib_" + command) continue;
      EXPECT_EQ(tool["inputSchema"]["properties"]["bucket"]["description"], help) << command;
    }
  }

  const CliRun bare = run({"mb", "bkt", "--dry-run"});
  EXPECT_EQ(bare.exit_code, 6);
  EXPECT_NE(envelope_of(bare)["error"]["message"].get<std::string>().find(
                "invalid bucket URI 'bkt': expected zib://bucket"),
            std::string::npos);
  const CliRun uri = run({"mb", "zib://bkt", "--dry-run"});
  EXPECT_EQ(uri.exit_code, 0) << uri.stdout_data << uri.stderr_data;
}

}  // namespace
}  // namespace zib::jovzib::mcp_schema_test
