#pragma once

// `zib serve`: the startup plan (without --mcp, or under --dry-run or
// --describe), or the MCP server of the set's nineteen tools over standard
// input and output or over server-sent events on 127.0.0.1.

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/output/output.hpp"

namespace zib::zibcli::handler {

// The plan of what serve would start; a transport other than "stdio" or
// "sse" is a validation error.
platform::Expected<nlohmann::json, agent::CliError> plan_zib_cli_serve(
    const jovzib::cli::ServeArgs& serve);

platform::Expected<int, agent::CliError> run_zib_cli_serve(
    const agent::GlobalArgs& args, const jovzib::cli::ServeArgs& serve,
    const jovzib::handler::OutputTarget& target);

}  // namespace zib::zibcli::handler
