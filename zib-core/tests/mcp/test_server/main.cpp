// Serves the tests' own tool set over MCP, the way a command set's serve
// command does:
//   mcp_test_server stdio
//   mcp_test_server sse [--port N] [--ip ADDRESS]    (port 0: any free port)
//   mcp_test_server print TEXT CODE      (a child for run_mcp_tool_command;
//                                         CODE "sleep" waits 60 s instead)

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "mcp/server.hpp"
#include "mcp/sse_transport.hpp"
#include "mcp/stdio_transport.hpp"
#include "test_tools.hpp"

namespace {

using zib::mcp::McpServerHandler;

McpServerHandler make_handler() {
  return zib::mcp::new_mcp_server_handler("mcp-test-server", "1.0.2",
                                          zib::mcp::testing::test_offered_tools(),
                                          std::make_shared<zib::mcp::testing::TestToolExecutor>());
}

int finish(const zib::platform::Expected<void, zib::platform::IoError>& served) {
  if (served) return 0;
  std::cerr << "error: " << served.error().message << "\n";
  return served.error().kind == zib::platform::IoErrorKind::InvalidInput ? 6 : 1;
}

int print_child(std::string_view text, std::string_view code) {
  std::cout << text << std::flush;
  std::cerr << "stderr of " << text << std::flush;
  if (code == "sleep") {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  }
  return std::stoi(std::string(code));
}

int serve_sse(const std::vector<std::string_view>& args) {
  zib::mcp::McpSocketAddress address;
  for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--port") address.port = static_cast<std::uint16_t>(std::stoi(std::string(args[i + 1])));
    if (args[i] == "--ip") address.ip = std::string(args[i + 1]);
  }
  return finish(zib::mcp::serve_mcp_sse(make_handler(), address));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "stdio") return finish(zib::mcp::serve_mcp_stdio(make_handler()));
  if (!args.empty() && args[0] == "sse") return serve_sse(args);
  if (args.size() == 3 && args[0] == "print") return print_child(args[1], args[2]);
  std::cerr << "usage: mcp_test_server stdio | sse [--port N] [--ip A] | print TEXT CODE\n";
  return 2;
}
