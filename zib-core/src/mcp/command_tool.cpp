#include "mcp/command_tool.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/process/current_executable.hpp"
#include "platform/process/process.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::mcp {
namespace {

McpToolCallResult io_failure(const std::string& message) {
  return platform::Unexpected("IO error: " + message);
}

// Cutting at a byte limit may split the last UTF-8 sequence; its first
// bytes are dropped so that cut text stays text.
void drop_split_sequence(std::string& data) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, data.size()); ++back) {
    const auto byte = static_cast<unsigned char>(data[data.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) data.resize(data.size() - back);
    return;
  }
}

std::string cut_note(std::size_t limit, std::uint64_t dropped, bool stopped) {
  return "output cut at " + std::to_string(limit) + " bytes; " + std::to_string(dropped) +
         " more bytes dropped" + (stopped ? "; the command was stopped" : "");
}

// Puts one output of the child into the outcome: as text when it is UTF-8,
// else null with a note of its size; a cut output is marked and noted.
void put_output(nlohmann::json& value, const std::string& name, std::string data,
                std::uint64_t dropped, std::size_t limit, bool stopped) {
  std::vector<std::string> notes;
  if (dropped > 0) {
    drop_split_sequence(data);
    value[name + "_truncated"] = true;
    notes.push_back(cut_note(limit, dropped, stopped));
  }
  if (platform::is_valid_utf8(data)) {
    value[name] = std::move(data);
  } else {
    value[name] = nullptr;
    notes.insert(notes.begin(), "binary output omitted (" + std::to_string(data.size()) + " bytes)");
  }
  if (notes.empty()) return;
  std::string note = notes.front();
  for (std::size_t i = 1; i < notes.size(); ++i) note += "; " + notes[i];
  value[name + "_note"] = std::move(note);
}

std::string timeout_message(const McpCommandRun& run) {
  return "Validation error: MCP typed command '" + run.command + "' timed out after " +
         std::to_string(run.timeout.count()) + " seconds";
}

}  // namespace

McpToolCallResult run_mcp_tool_command(const McpCommandRun& run) {
  auto program = run.program.empty() ? platform::current_executable_path() : run.program;
  if (program.empty()) return io_failure("cannot tell the path of the running program");

  platform::ProcessLaunch spec;
  spec.argv.reserve(run.args.size() + 1);
  spec.argv.push_back(program.string());
  spec.argv.insert(spec.argv.end(), run.args.begin(), run.args.end());
  spec.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(run.timeout);
  // A server told to stop at once takes its children with it.
  spec.cancel = platform::forced_shutdown_token();
  spec.stdout_limit = platform::OutputLimit{run.output_limit, true};
  spec.stderr_limit = platform::OutputLimit{run.output_limit, false};

  auto finished = platform::run_process(spec);
  if (!finished) return io_failure(finished.error().message);
  if (finished->timed_out) return platform::Unexpected(timeout_message(run));
  if (finished->cancelled) return io_failure("MCP typed command '" + run.command + "' was stopped");

  nlohmann::json value = {
      {"command", run.command},
      {"argv", run.args},
      {"exit_code", finished->exit_code},
  };
  put_output(value, "stdout", std::move(finished->stdout_data), finished->stdout_dropped,
             run.output_limit, finished->stopped_at_output_limit);
  put_output(value, "stderr", std::move(finished->stderr_data), finished->stderr_dropped,
             run.output_limit, false);
  return McpToolOutcome{std::move(value), finished->exit_code != 0};
}

}  // namespace zib::mcp
