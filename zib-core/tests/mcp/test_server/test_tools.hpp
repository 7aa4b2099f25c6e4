#pragma once

// A small tool set of the tests' own, served by mcp_test_server.

#include <vector>

#include "mcp/executor.hpp"
#include "mcp/tool.hpp"

namespace zib::mcp::testing {

// echo (read-only): {"echo": arguments}
// sleep (read-only): waits arguments.ms (at most 10 s), {"slept_ms": ms};
//   with arguments.stamp true also "started_ns", the monotonic clock (which
//   every process of the machine shares) when the call started
// fail: the executor fails with "Validation error: fail was asked to fail"
// reject: an outcome marked as an error, {"rejected": true}
// noisy: prints to standard output from this process, {"noisy": true}
// write_item: changes something, neither read-only nor destructive
// remove_item: destructive
// bare: no input schema at all
// run_print: runs this executable as "print <text> <code>" through
//   run_mcp_tool_command; arguments.text, arguments.code, arguments.timeout_s;
//   arguments.sleep true makes the child wait 60 s instead of exiting
std::vector<OfferedMcpTool> test_offered_tools();

class TestToolExecutor : public McpToolExecutor {
 public:
  McpToolCallResult call(std::string name, nlohmann::json arguments) override;
};

}  // namespace zib::mcp::testing
