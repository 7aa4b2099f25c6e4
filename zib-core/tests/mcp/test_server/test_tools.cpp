/*
 * Offers a fixed set of small tools and carries out calls to them, so the server has a known
 * answer for success, failure, slow work, stray output and child processes. One half builds the
 * offered list with each tool's schema and its read-only and destructive marks. The other half
 * picks the behaviour by comparing the called name, so a tool's name has to be spelled the same in
 * both halves. No state is kept between calls; a result depends on the arguments, the clock and
 * the child that is run.
 */
#include "test_tools.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "mcp/command_tool.hpp"

namespace zib::mcp::testing {
namespace {

OfferedMcpTool spec(std::string name, std::string description, nlohmann::json schema,
                    bool read_only, bool destructive) {
  OfferedMcpTool out;
  out.tool.name = std::move(name);
  out.tool.description = std::move(description);
  out.tool.input_schema = std::move(schema);
  out.read_only = read_only;
  out.destructive = destructive;
  return out;
}

// The schema names no required members, so a client may leave out any argument; the handlers
// supply defaults through arguments.value.
nlohmann::json object_schema(nlohmann::json properties) {
  return {{"type", "object"}, {"properties", std::move(properties)}};
}

long long monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

McpToolCallResult sleep_for(const nlohmann::json& arguments) {
  const auto started_ns = monotonic_ns();
  // The wait is held to 0 to 10000 ms: 25000 becomes 10000 and -5 becomes 0. The answer's slept_ms
  // is this clamped figure, neither the one asked for nor a measured one.
  const auto ms = std::clamp<long long>(arguments.value("ms", 0LL), 0, 10'000);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  nlohmann::json value = {{"slept_ms", ms}};
  if (arguments.value("stamp", false)) {
    // started_ns was read before the wait and the finish is read here, so two calls overlapped if
    // each one started before the other finished.
    value["started_ns"] = started_ns;
    value["finished_ns"] = monotonic_ns();
  }
  return McpToolOutcome{std::move(value), false};
}

McpToolCallResult make_noise() {
  // Both C++ streams and C stdio are used, and each is flushed, so the bytes leave the process
  // during the call instead of waiting in a buffer until exit.
  std::cout << "noise from std::cout" << std::endl;
  std::printf("noise from printf\n");
  std::fflush(stdout);
  return McpToolOutcome{{{"noisy", true}}, false};
}

McpToolCallResult run_print(const nlohmann::json& arguments) {
  McpCommandRun run;
  run.command = "test print";
  // These three words must fit what main expects after the program name. Text "hi" with code 3
  // gives print hi 3, and the child exits with 3; sleep true replaces the code, whatever it is.
  run.args = {"print", arguments.value("text", std::string()),
              arguments.value("sleep", false) ? std::string("sleep")
                                              : std::to_string(arguments.value("code", 0))};
  run.timeout = std::chrono::seconds(arguments.value("timeout_s", 300));
  return run_mcp_tool_command(run);
}

}  // namespace

std::vector<OfferedMcpTool> test_offered_tools() {
  std::vector<OfferedMcpTool> specs;
  specs.push_back(spec("echo", "Answers its arguments.",
                       object_schema({{"text", {{"type", "string"}}}}), true, false));
  specs.push_back(spec("sleep", "Waits a while.",
                       object_schema({{"ms", {{"type", "integer"}}},
                                      {"stamp", {{"type", "boolean"}}}}),
                       true, false));
  specs.push_back(spec("fail", "Always fails.", object_schema(nlohmann::json::object()), true,
                       false));
  specs.push_back(spec("reject", "Answers an outcome marked as an error.",
                       object_schema(nlohmann::json::object()), true, false));
  specs.push_back(spec("noisy", "Prints to standard output.",
                       object_schema(nlohmann::json::object()), true, false));
  specs.push_back(spec("write_item", "Changes an item.",
                       object_schema({{"name", {{"type", "string"}}}}), false, false));
  specs.push_back(spec("remove_item", "Removes an item for good.",
                       object_schema({{"name", {{"type", "string"}}}}), false, true));
  specs.push_back(spec("bare", "Has no input schema.", nlohmann::json(), true, false));
  specs.push_back(spec("run_print", "Runs a child that prints and exits.",
                       object_schema({{"text", {{"type", "string"}}},
                                      {"code", {{"type", "integer"}}},
                                      {"sleep", {{"type", "boolean"}}},
                                      {"timeout_s", {{"type", "integer"}}}}),
                       false, false));
  return specs;
}

McpToolCallResult TestToolExecutor::call(std::string name, nlohmann::json arguments) {
  if (name == "echo") return McpToolOutcome{{{"echo", arguments}}, false};
  if (name == "sleep") return sleep_for(arguments);
  // A failed call and a call that succeeds with an outcome marked as an error are different paths:
  // this one returns no outcome, while reject below returns one with its flag set.
  if (name == "fail") return platform::Unexpected(std::string("Validation error: fail was asked to fail"));
  if (name == "reject") return McpToolOutcome{{{"rejected", true}}, true};
  if (name == "noisy") return make_noise();
  if (name == "write_item" || name == "remove_item") {
    return McpToolOutcome{{{"done", name}}, false};
  }
  if (name == "bare") return McpToolOutcome{nlohmann::json::object(), false};
  if (name == "run_print") return run_print(arguments);
  return platform::Unexpected("unknown MCP tool '" + name + "'");
}

}  // namespace zib::mcp::testing
