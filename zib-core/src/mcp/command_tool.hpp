#pragma once

// Running a command of the program for a tool call: the executable itself
// with an argument vector (never a shell), standard input closed, both
// outputs captured, and a time limit after which the child and everything
// it started are killed.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mcp/executor.hpp"

namespace zib::mcp {

inline constexpr std::chrono::seconds kMcpToolCommandTimeout{300};
// The most a call keeps of each of the child's outputs. A child whose
// standard output passes it is stopped (its result can no longer be
// returned whole, and an endless one would run until the time limit);
// standard error past it is read and dropped while the child goes on.
inline constexpr std::size_t kMcpToolOutputLimit = 8 * 1024 * 1024;

struct McpCommandRun {
  // The command path the call stands for, e.g. "zib cp"; named in the
  // outcome and in the timeout message.
  std::string command;
  // The arguments after the program name.
  std::vector<std::string> args;
  // Empty: the running program's own executable.
  std::filesystem::path program;
  std::chrono::seconds timeout = kMcpToolCommandTimeout;
  std::size_t output_limit = kMcpToolOutputLimit;
};

// An outcome {"command", "argv", "exit_code", "stdout", "stderr"}, marked as
// an error when the exit code is not 0. An output that is not UTF-8 text is
// not turned into text: its member is null and "<name>_note" says "binary
// output omitted (<n> bytes)". An output cut at the limit has
// "<name>_truncated": true and a "<name>_note" that says so (and that the
// command was stopped, for standard output). Failure messages: "Validation error: MCP typed command
// '<command>' timed out after <n> seconds" once the child's process group
// has been killed, and "IO error: <reason>" when it cannot be started. A
// forced shutdown of the process (SIGTERM, a second Ctrl-C) kills the
// child's group at once: "IO error: MCP typed command '<command>' was stopped".
McpToolCallResult run_mcp_tool_command(const McpCommandRun& run);

// How a set's tool executor starts one child command: run_mcp_tool_command
// in the server, a fake in tests.
using McpCommandRunner = std::function<McpToolCallResult(const McpCommandRun&)>;

}  // namespace zib::mcp
