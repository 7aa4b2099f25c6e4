#pragma once

// The global options at the head of a tool call's child command line, one
// rule for every set: the call's output format (JSON unless it says), the
// server's profile or an allowed one, the server's files, the region, each
// endpoint the server's own or one with an allowed host, and the call's
// dry-run, describe, verbose and quiet switches over the server's.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "mcp/tool_argv.hpp"

namespace zib::meta_kit {

// An endpoint a call may name: the argument, its option, the server's own
// value and the hosts a call may name instead.
struct McpEndpointOption {
  std::string argument;  // "endpoint"
  std::string option;    // "--endpoint"
  std::optional<std::string> own;
  std::vector<std::string> allowed_hosts;
};

// What the serving process gives every call.
struct McpCallDefaults {
  mcp::RedirectPolicy redirect;
  std::string profile;
  // Handed on so that the child reads the same files as the server.
  std::optional<std::filesystem::path> config_path;
  std::optional<std::filesystem::path> credentials_path;
  std::optional<std::string> region;
  std::vector<McpEndpointOption> endpoints;
  bool dry_run = false;
  bool describe = false;
  bool verbose = false;
  bool quiet = false;
};

// Appends the options, each one "--name=value" word; a profile or endpoint
// the redirect policy refuses is a validation error.
mcp::ArgvStatus push_mcp_call_options(std::vector<std::string>& argv, const McpCallDefaults& defaults,
                                      const nlohmann::json& arguments);

}  // namespace zib::meta_kit
