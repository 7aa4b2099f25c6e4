#include "mcp/command_tool.hpp"

#include <utility>

#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/process/current_executable.hpp"
#include "platform/process/process.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::mcp {
namespace {

McpToolCallResult io_failure(const std::string& message) {
  return platform::Unexpected("IO error: " + message);
}

std::string timeout_message(const McpCommandRun& run) {
  return "Validation error: MCP typed command '" + run.command + "' timed out after " +
         std::to_string(run.timeout.count()) + " seconds";
}

}  // namespace

McpToolCallResult run_mcp_tool_command(const McpCommandRun& run) {
  auto program = run.program.empty() ? platform::current_executable_path() : run.program;
  if (program.empty()) return io_failure("cannot tell the path of the running program");

  platform::ProcessSpec spec;
  spec.argv.reserve(run.args.size() + 1);
  spec.argv.push_back(program.string());
  spec.argv.insert(spec.argv.end(), run.args.begin(), run.args.end());
  spec.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(run.timeout);
  // A server told to stop at once takes its children with it.
  spec.cancel = platform::forced_shutdown_token();

  auto finished = platform::run_process(spec);
  if (!finished) return io_failure(finished.error().message);
  if (finished->timed_out) return platform::Unexpected(timeout_message(run));
  if (finished->cancelled) return io_failure("MCP typed command '" + run.command + "' was stopped");

  nlohmann::json value = {
      {"command", run.command},
      {"argv", run.args},
      {"exit_code", finished->exit_code},
      {"stdout", platform::replace_invalid_utf8(finished->stdout_data)},
      {"stderr", platform::replace_invalid_utf8(finished->stderr_data)},
  };
  return McpToolOutcome{std::move(value), finished->exit_code != 0};
}

}  // namespace zib::mcp
