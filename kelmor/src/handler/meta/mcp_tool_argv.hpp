#pragma once

// The command line of a drive MCP tool call. The child program is the
// drive set's own executable, so the line starts with the global options
// and the command words after the set name. Every option is one
// "--name=value" word and the positional values follow a "--", so no
// argument value can become an option of the child.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// What the server passes to every child unless a call says otherwise, and
// the endpoints a call may name.
struct KelmorToolDefaults {
  std::string profile = "default";
  std::optional<std::string> region;
  std::optional<std::string> endpoint;
  bool dry_run = false;
  bool describe = false;
  bool verbose = false;
  bool quiet = false;
  // Hosts (lower case, port included when given) that the reserved
  // `endpoint` argument may name: the server's own and the profile's.
  std::vector<std::string> allowed_endpoint_hosts;
  // Set only by an explicit opt-in when the server starts.
  bool allow_any_endpoint = false;
  // Lets an executed call write the configuration; set only by an explicit
  // opt-in when the server starts.
  bool allow_config_write = false;
};

using ArgvResult = platform::Expected<std::vector<std::string>, agent::CliError>;

// The host (and port) of an endpoint text, lower case: the part after
// "scheme://" up to the first "/", "?" or "#"; nothing when it is empty or
// carries user information.
std::optional<std::string> endpoint_host(std::string_view endpoint);

// The child arguments of a call of `catalog_command` with `arguments` (a
// JSON object).
ArgvResult build_kelmor_tool_argv(const KelmorToolDefaults& defaults,
                                  std::string_view catalog_command,
                                  const nlohmann::json& arguments);

}  // namespace zib::kelmor::handler
