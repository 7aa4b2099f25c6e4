#pragma once

// Group commands that run only with a subcommand ("config set", "skill
// export") offered to MCP clients as one tool per subcommand, each with the
// subcommand's own parameters, instead of one tool whose command line always
// fails for want of a subcommand. The drive and compatibility sets parse
// their config and skill subcommands alike and share the table.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/tool_argv.hpp"
#include "meta_kit/mcp_tool_argv.hpp"
#include "meta_kit/mcp_tool_handler.hpp"

namespace zib::meta_kit {

// One parameter of a subcommand, all of them texts.
struct McpSubcommandParameter {
  std::string_view name;
  std::string_view description;
  bool required = false;
  bool positional = false;
};

struct McpSubcommand {
  std::string_view group;  // the group command's last word, "config"
  std::string_view word;   // "set"
  std::string_view description;
  std::span<const McpSubcommandParameter> parameters;
  // Writes the configuration when run without --dry-run or --describe.
  bool writes_config = false;
  bool read_only = false;
};

// config init, show and set; skill list and export.
std::span<const McpSubcommand> config_and_skill_subcommands();

// `rows` with every row whose catalog command ends in a group word of
// `subcommands` replaced, at its place, by one row per subcommand: name
// "{name}_{word}", command and catalog command followed by " {word}", the
// subcommand's description, a closed schema of its parameters and the nine
// global arguments, not destructive, read-only as the table says.
std::vector<McpToolRow> expand_subcommand_tools(std::vector<McpToolRow> rows,
                                                std::span<const McpSubcommand> subcommands);

// The subcommand that a catalog command such as "jov-kelmor config set"
// names, and the group's own catalog command ("jov-kelmor config").
struct McpSubcommandCall {
  std::string group_command;
  const McpSubcommand* subcommand = nullptr;
};
std::optional<McpSubcommandCall> find_subcommand_call(std::string_view catalog_command,
                                                      std::span<const McpSubcommand> subcommands);

// The subcommand's parameters and the rules for them: text options and
// positional values, `is_reserved` naming the call's own arguments.
std::vector<McpArgvParameter> subcommand_argv_parameters(const McpSubcommand& subcommand);
McpArgvRules subcommand_argv_rules(std::function<bool(std::string_view)> is_reserved);

// Refuses an executed call of a subcommand that writes the configuration,
// unless the call (or, without the argument, the server) asks for a dry run
// or a description, or the policy allows it.
mcp::ArgvStatus check_subcommand_execution(const McpSubcommandCall& call, std::string_view tool_command,
                                           const nlohmann::json& arguments, const mcp::ConfigWritePolicy& policy,
                                           bool server_dry_run, bool server_describe);

}  // namespace zib::meta_kit
